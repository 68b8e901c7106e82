#pragma once
// The command numbers of the views' toolbars and context menus. Saved layouts never hold them;
// they keep the numbers the menus and toolbars were drawn up with.
enum ViewCommand : int {
    ID_DESELECT_PID = 32776,
    ID_ADD_CHART = 32777,
    ID_ADD_THERMOMETER = 32778,
    ID_ADD_ANALOG_GAUGE = 32779,
    ID_ZOOM_OUT = 32784,
    ID_ZOOM_IN = 32785,
    ID_DATA_CURSOR = 32786,
    ID_TRACK_ZOOM = 32787,
    ID_RESIZE_VIEW = 32788,
    ID_RESTORE_DEFAULT_ZOOM = 32789,
    ID_LOGARITHMIC_SCALE = 32790,
    ID_PID_PROPERTIES = 32796,
    ID_GAUGE_PROPERTIES = 32797,
    ID_CHART_PROPERTIES = 32798,
    ID_DESIGN_MODE = 32802,
    ID_ADD_EMBEDDED_CHART = 32805,
    ID_DELETE_CHART = 32807,
    ID_RENAME_TAB = 32808,
    ID_DELETE_GAUGE = 32810,
    ID_ADD_DIGITAL_GAUGE = 32815,
    ID_MOVE_GAUGE_LEFT = 32857,
    ID_MOVE_GAUGE_RIGHT = 32858,
    ID_SELECT_CHILDREN = 32875,
    ID_DESELECT_CHILDREN = 32876,
    ID_NORMALIZED_SCALE = 32889,
};

// What a view reports about a command it serves: the toolbar and menus show it so.
struct CCommandState
{
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
};
