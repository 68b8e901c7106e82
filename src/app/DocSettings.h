#pragma once
// The fifteen "Settings" values the program keeps between runs: display options of the document,
// the gauge theme and style, and the display units. They are read when the document is made,
// and set in the store whenever a command of the document has run and when the document goes.
// A flag reads as true only when its stored value is exactly 1.
#include <QString>

class CSettingsStore;

struct CDocOptions
{
    bool extendedDescriptions = true;
    bool promptSaveAfterRecord = true;
    bool showNotesOnOpen = true;
    bool showNotesOnClose = true;
    bool showSupportedOnStartup = true;
    bool layoutSetsDirty = false;
    bool showInfrequentPids = false;
    bool appendUnits = true;
    bool loadDefaultDashboard = true;
    bool highSpeedSerial = true;
    bool e40EquivRatioInvert = false;
    bool legacyQbicMode = false;
};

struct CGlobalSettings
{
    CDocOptions options;
    int gaugeTheme = 4;
    int gaugeStyle = 0;
    int displayUnits = 1;
};

// The program's settings store: group "Settings" of QSettings("Quorvex", "Velmora").
class CDocSettings
{
public:
    // Reads every value; a missing one keeps its default. Extended descriptions are on at every
    // start, whatever was stored.
    static CGlobalSettings Load(CSettingsStore& store);
    static void Save(CSettingsStore& store, const CGlobalSettings& settings);
};
