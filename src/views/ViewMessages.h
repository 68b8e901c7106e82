#pragma once
// The view messages (WM_APP + n): the containers send them to the views of a tab, and a
// gauge tab on to its gauges. Each keeps its number and carries its own typed payload; they
// are delivered synchronously as calls, in the order of effects of the view-message table.
// Addresses in a payload belong to the sender for the length of the call: a receiver that
// keeps a parameter keeps its own copy.
#include "views/GaugeReplaceRequest.h"
#include "views/ParamRowUpdate.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <variant>

class CParamAddressBase;
QT_BEGIN_NAMESPACE
struct QMetaObject;
class QWidget;
QT_END_NAMESPACE

enum ViewMessageId : uint32_t {
    WM_ADD_PARAM = 0x8001,
    WM_REMOVE_PARAM = 0x8002,
    WM_SELECT_PARAM = 0x8003,
    WM_RESET_PARAM_CURSOR = 0x8004,
    WM_UNITS_CHANGED = 0x8005,
    WM_LIVE_DATA_UPDATE = 0x8006,
    WM_LIVE_DATA_PAUSED = 0x8007,
    WM_PLAYBACK_POSITION = 0x8009,
    WM_GET_TOOLBAR_ID = 0x800A,
    WM_SHOW_PARAM_VALUES = 0x800B,
    WM_CLEAR_PARAMS = 0x800F,
    WM_PARAM_PROPS_CHANGED = 0x8010,
    WM_CURSOR_SIZED = 0x8011,
    WM_CURSOR_MOVED = 0x8012,
    WM_CURSOR_ENTER_MOVE = 0x8013,
    WM_CURSOR_MOVING = 0x8014,
    WM_GET_PARAM = 0x8015,
    WM_SET_PARAM = 0x8016,
    WM_GAUGE_ACTIVATED = 0x8017,
    WM_DELETE_GAUGE = 0x8018,
    WM_REPLACE_GAUGE = 0x8019,
    WM_SET_SCROLL_INFO = 0x801A,
    WM_TAB_PARAMS_RESTORED = 0x801E,
    WM_ADD_TAB_PARAM = 0x801F,
    WM_REMOVE_TAB_PARAM = 0x8020,
    WM_SET_GAUGE_STYLE = 0x8021,
    WM_COMM_RESULT = 0x8025,
    WM_GAUGE_THEME_CHANGED = 0x8029,
    WM_FORWARD_TO_GAUGES = 0x802A,
    WM_DESCRIPTIONS_CHANGED = 0x8031,
    WM_STEP_CURSOR = 0x8037,
};

// The scroll state of one direction of the gauge panel, in panel pixels, as a frame dragged
// past the panel's edge changes it: the fields the mask names are set.
struct ScrollInfo
{
    enum Mask : uint32_t { Range = 1, Page = 2, Position = 4 };
    uint32_t mask = 0;
    int32_t minimum = 0;
    int32_t maximum = 0; // the panel's extent
    int32_t page = 0; // the client's extent
    int32_t position = 0;
};

// The questions among the messages (WM_GET_TOOLBAR_ID, WM_GET_PARAM) are the typed calls
// CParamViewBase::GetToolBarId and GetCurrentParam (a gauge's CBaseGaugeView::GetGaugeParam).
namespace ViewMsg {

// A parameter for the tab's parameter view: a plot, or a gauge of the class (the default kind
// of gauge without one).
struct AddParam
{
    static constexpr ViewMessageId kId = WM_ADD_PARAM;
    const CParamAddressBase* address = nullptr;
    const QMetaObject* gaugeClass = nullptr;
};
struct RemoveParam
{
    static constexpr ViewMessageId kId = WM_REMOVE_PARAM;
    const CParamAddressBase* address = nullptr;
};
// None deselects.
struct SelectParam
{
    static constexpr ViewMessageId kId = WM_SELECT_PARAM;
    const CParamAddressBase* address = nullptr;
};
struct ResetParamCursor
{
    static constexpr ViewMessageId kId = WM_RESET_PARAM_CURSOR;
};
struct UnitsChanged
{
    static constexpr ViewMessageId kId = WM_UNITS_CHANGED;
};
struct LiveDataUpdate
{
    static constexpr ViewMessageId kId = WM_LIVE_DATA_UPDATE;
};
struct LiveDataPaused
{
    static constexpr ViewMessageId kId = WM_LIVE_DATA_PAUSED;
};
struct PlaybackPosition
{
    static constexpr ViewMessageId kId = WM_PLAYBACK_POSITION;
    int32_t positionMs = 0;
};
// A parameter's readings for its row in the tab's list.
struct ShowParamValues
{
    static constexpr ViewMessageId kId = WM_SHOW_PARAM_VALUES;
    CParamRowUpdate update;
};
struct ClearParams
{
    static constexpr ViewMessageId kId = WM_CLEAR_PARAMS;
};
struct ParamPropsChanged
{
    static constexpr ViewMessageId kId = WM_PARAM_PROPS_CHANGED;
    const CParamAddressBase* address = nullptr;
};
// The view shows this parameter alone.
struct SetParam
{
    static constexpr ViewMessageId kId = WM_SET_PARAM;
    const CParamAddressBase* address = nullptr;
};
struct TabParamsRestored
{
    static constexpr ViewMessageId kId = WM_TAB_PARAMS_RESTORED;
};
struct AddTabParam
{
    static constexpr ViewMessageId kId = WM_ADD_TAB_PARAM;
    const CParamAddressBase* address = nullptr;
};
struct RemoveTabParam
{
    static constexpr ViewMessageId kId = WM_REMOVE_TAB_PARAM;
    const CParamAddressBase* address = nullptr;
};
struct GaugeThemeChanged
{
    static constexpr ViewMessageId kId = WM_GAUGE_THEME_CHANGED;
};
struct DescriptionsChanged
{
    static constexpr ViewMessageId kId = WM_DESCRIPTIONS_CHANGED;
};
// A gauge tab hands the wrapped message (one without payload) to each of its gauges.
struct ForwardToGauges
{
    static constexpr ViewMessageId kId = WM_FORWARD_TO_GAUGES;
    ViewMessageId wrapped = WM_UNITS_CHANGED;
};
// The data cursor moves over the sample times: forward or back, 1 step or 4 with Shift.
struct StepCursor
{
    static constexpr ViewMessageId kId = WM_STEP_CURSOR;
    bool forward = true;
    int steps = 1;
};

// What the selection frame tells its gauge panel: a resize drag or a move drag ended, a move
// drag began or goes on at a point of the panel's client area, or a drag past the panel's edge
// scrolls it.
struct CursorSized
{
    static constexpr ViewMessageId kId = WM_CURSOR_SIZED;
};
struct CursorMoved
{
    static constexpr ViewMessageId kId = WM_CURSOR_MOVED;
};
struct CursorEnterMove
{
    static constexpr ViewMessageId kId = WM_CURSOR_ENTER_MOVE;
    int32_t x = 0;
    int32_t y = 0;
};
struct CursorMoving
{
    static constexpr ViewMessageId kId = WM_CURSOR_MOVING;
    int32_t x = 0;
    int32_t y = 0;
};
struct SetScrollInfo
{
    static constexpr ViewMessageId kId = WM_SET_SCROLL_INFO;
    std::optional<ScrollInfo> horizontal;
    std::optional<ScrollInfo> vertical;
};

// What a gauge tells its panel: it was clicked, it is to be deleted, or replaced by a gauge of
// another kind.
struct GaugeActivated
{
    static constexpr ViewMessageId kId = WM_GAUGE_ACTIVATED;
    QWidget* gauge = nullptr;
};
struct DeleteGauge
{
    static constexpr ViewMessageId kId = WM_DELETE_GAUGE;
    QWidget* gauge = nullptr;
};
struct ReplaceGauge
{
    static constexpr ViewMessageId kId = WM_REPLACE_GAUGE;
    GaugeReplaceRequest request;
};
// A gauge's style and fill mode.
struct SetGaugeStyle
{
    static constexpr ViewMessageId kId = WM_SET_GAUGE_STYLE;
    int32_t style = 0;
    int32_t fill = 0;
};

} // namespace ViewMsg

using ViewMessage =
    std::variant<ViewMsg::AddParam, ViewMsg::RemoveParam, ViewMsg::SelectParam, ViewMsg::ResetParamCursor,
                 ViewMsg::UnitsChanged, ViewMsg::LiveDataUpdate, ViewMsg::LiveDataPaused, ViewMsg::PlaybackPosition,
                 ViewMsg::ShowParamValues, ViewMsg::ClearParams, ViewMsg::ParamPropsChanged, ViewMsg::SetParam,
                 ViewMsg::TabParamsRestored, ViewMsg::AddTabParam, ViewMsg::RemoveTabParam, ViewMsg::GaugeThemeChanged,
                 ViewMsg::DescriptionsChanged, ViewMsg::ForwardToGauges, ViewMsg::StepCursor, ViewMsg::CursorSized,
                 ViewMsg::CursorMoved, ViewMsg::CursorEnterMove, ViewMsg::CursorMoving, ViewMsg::SetScrollInfo,
                 ViewMsg::GaugeActivated, ViewMsg::DeleteGauge, ViewMsg::ReplaceGauge, ViewMsg::SetGaugeStyle>;

// A message without payload of the number (the ones a gauge panel forwards to its gauges), or
// none.
std::optional<ViewMessage> MessageWithoutPayload(ViewMessageId id);

// The message's number.
inline ViewMessageId IdOf(const ViewMessage& message)
{
    return std::visit([](const auto& payload) { return payload.kId; }, message);
}

// Handlers for std::visit, one lambda per payload type.
template <class... Handlers>
struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;
