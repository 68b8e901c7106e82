/*
 * Reads and writes the "Settings" group of the store. The flag table pairs each stored name with a
 * pointer to a CDocOptions member, so Load and Save walk the same eleven flags from one list.
 * Extended descriptions and the three integer values are handled by name beside that loop. Every
 * access lies between beginGroup and endGroup, so the names are relative to that group.
 */
#include "app/DocSettings.h"

#include "app/SettingsStore.h"

namespace {

const char* const kGroup = "Settings";

// The flags in the order they are read and written, with their stored names.
struct FlagEntry
{
    const char* name;
    // A pointer to member, applied to a CDocOptions with .* to read or set that one flag.
    bool CDocOptions::*flag;
};

const FlagEntry kFlags[] = {
    {"Prompt To Save Following Record", &CDocOptions::promptSaveAfterRecord},
    {"Show Log Notes On Open", &CDocOptions::showNotesOnOpen},
    {"Show Log Notes On Close", &CDocOptions::showNotesOnClose},
    {"Show Supported Vehicles On Startup", &CDocOptions::showSupportedOnStartup},
    {"Layout Changes Set Dirty Document", &CDocOptions::layoutSetsDirty},
    {"Show Infrequently Used Pids", &CDocOptions::showInfrequentPids},
    {"Append Units To Pid Labels", &CDocOptions::appendUnits},
    {"Load Default Dashboard Auto", &CDocOptions::loadDefaultDashboard},
    {"Use High Speed Serial Connection", &CDocOptions::highSpeedSerial},
    {"Param Mod E40 Equiv Ratio Invert", &CDocOptions::e40EquivRatioInvert},
    {"Legacy QBIC Mode", &CDocOptions::legacyQbicMode},
};

// A missing name gives fallback through value's default. A stored value that does not convert to
// an int, such as "yes", also gives fallback.
int ReadInt(CSettingsStore& store, const char* name, int fallback)
{
    bool ok = false;
    const int value = store.value(QString::fromLatin1(name), fallback).toInt(&ok);
    return ok ? value : fallback;
}

void WriteInt(CSettingsStore& store, const char* name, int value)
{
    store.setValue(QString::fromLatin1(name), value);
}

} // namespace

CGlobalSettings CDocSettings::Load(CSettingsStore& store)
{
    CGlobalSettings settings;
    // A default-constructed CGlobalSettings, whose initial values are the fallbacks for missing
    // names.
    const CGlobalSettings defaults;
    store.beginGroup(QString::fromLatin1(kGroup));
    // Every run starts with the long descriptions whatever the stored value; it is read all the
    // same, so that the end of a run that left it as it was does not write it.
    ReadInt(store, "Extended Descriptions", 1);
    settings.options.extendedDescriptions = true;
    settings.gaugeTheme = ReadInt(store, "Gauge Theme", defaults.gaugeTheme);
    settings.gaugeStyle = ReadInt(store, "Gauge Style", defaults.gaugeStyle);
    settings.displayUnits = ReadInt(store, "Display Units", defaults.displayUnits);
    for (const FlagEntry& entry : kFlags) {
        const bool fallback = defaults.options.*entry.flag;
        // The fallback goes in as 1 or 0, and the flag is true only for exactly 1. So a stored 2
        // reads as false even though this flag defaults to true.
        settings.options.*entry.flag = ReadInt(store, entry.name, fallback ? 1 : 0) == 1;
    }
    store.endGroup();
    return settings;
}

void CDocSettings::Save(CSettingsStore& store, const CGlobalSettings& settings)
{
    store.beginGroup(QString::fromLatin1(kGroup));
    // Every value is written back, the read-only extended descriptions included.
    WriteInt(store, "Extended Descriptions", settings.options.extendedDescriptions ? 1 : 0);
    WriteInt(store, "Gauge Theme", settings.gaugeTheme);
    WriteInt(store, "Display Units", settings.displayUnits);
    for (const FlagEntry& entry : kFlags)
        WriteInt(store, entry.name, settings.options.*entry.flag ? 1 : 0);
    WriteInt(store, "Gauge Style", settings.gaugeStyle);
    store.endGroup();
}
