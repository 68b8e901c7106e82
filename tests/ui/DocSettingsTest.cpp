/*
 * Checks how CDocSettings::Load and Save map a CGlobalSettings to a CSettingsStore file. The tests
 * cover the defaults an empty file yields, the values that come back when a second store opens the
 * same file, and how stored numbers turn into flags. Each test gets its own temporary folder
 * through the fixture, so no test sees another's file.
 */
#include "app/DocSettings.h"
#include "TestSupport.h"
#include "app/SettingsStore.h"

#include <gtest/gtest.h>

namespace {

// A settings file of its own for each test.
class DocSettingsTest : public testing::Test
{
protected:
    // Each call opens a new store on the same file inside the test's folder, so a later call reads
    // what an earlier store wrote.
    CSettingsStore Store() { return CSettingsStore(QString::fromStdString(m_folder.Path() + "/Velmora.conf")); }

    // Lives as long as the fixture, so the file and every store opened on it belong to one test
    // only.
    ScopedTempDir m_folder;
};

} // namespace

TEST_F(DocSettingsTest, DefaultsWhenNothingIsStored)
{
    CSettingsStore store = Store();
    const CGlobalSettings settings = CDocSettings::Load(store);
    // With nothing stored, Load falls back to a default for every field checked here, some true
    // and some false.
    EXPECT_EQ(settings.gaugeTheme, 4);
    EXPECT_EQ(settings.gaugeStyle, 0);
    EXPECT_EQ(settings.displayUnits, 1);
    EXPECT_TRUE(settings.options.extendedDescriptions);
    EXPECT_TRUE(settings.options.promptSaveAfterRecord);
    EXPECT_FALSE(settings.options.layoutSetsDirty);
    EXPECT_FALSE(settings.options.showInfrequentPids);
    EXPECT_TRUE(settings.options.appendUnits);
    EXPECT_TRUE(settings.options.highSpeedSerial);
    EXPECT_FALSE(settings.options.e40EquivRatioInvert);
}

TEST_F(DocSettingsTest, ValuesSurviveARestartExceptExtendedDescriptions)
{
    CGlobalSettings changed;
    changed.gaugeTheme = 6;
    changed.gaugeStyle = 2;
    changed.displayUnits = 2;
    changed.options.extendedDescriptions = false;
    changed.options.showNotesOnOpen = false;
    changed.options.layoutSetsDirty = true;
    changed.options.showInfrequentPids = true;
    changed.options.highSpeedSerial = false;
    changed.options.e40EquivRatioInvert = true;
    changed.options.legacyQbicMode = true;
    {
        // This first store goes out of scope at the end of the block, before the second one opens
        // the file and reads it.
        CSettingsStore store = Store();
        CDocSettings::Save(store, changed);
        // Save writes the flag as it is, 0 here, even though Load does not take it back.
        EXPECT_EQ(store.value(QStringLiteral("Settings/Extended Descriptions")).toInt(), 0) << "written at exit";
    }
    CSettingsStore store = Store();
    const CGlobalSettings loaded = CDocSettings::Load(store);
    EXPECT_EQ(loaded.gaugeTheme, 6);
    EXPECT_EQ(loaded.gaugeStyle, 2);
    EXPECT_EQ(loaded.displayUnits, 2);
    // Load sets extendedDescriptions to true whatever the file holds.
    EXPECT_TRUE(loaded.options.extendedDescriptions) << "every start begins with extended descriptions";
    EXPECT_FALSE(loaded.options.showNotesOnOpen);
    EXPECT_TRUE(loaded.options.layoutSetsDirty);
    EXPECT_TRUE(loaded.options.showInfrequentPids);
    EXPECT_FALSE(loaded.options.highSpeedSerial);
    EXPECT_TRUE(loaded.options.e40EquivRatioInvert);
    EXPECT_TRUE(loaded.options.legacyQbicMode);
}

TEST_F(DocSettingsTest, OnlyAStoredOneIsTrue)
{
    // A value that is no number at all reads as not stored: the flag keeps its default.
    struct Case
    {
        QVariant stored;
        bool infrequentPids; // default false
        bool promptSave; // default true
    };
    // Only a stored 1 gives true. The values 0, 2 and -1 all give false, even for the prompt whose
    // default is true. The string is no number, so each flag keeps its default: false and true.
    const Case cases[] = {{1, true, true},
                          {0, false, false},
                          {2, false, false},
                          {-1, false, false},
                          {QStringLiteral("yes"), false, true}};
    // Every case uses the same file, but each case writes both keys again before loading, so an
    // earlier case leaves nothing that counts.
    for (const Case& c : cases) {
        CSettingsStore store = Store();
        store.setValue(QStringLiteral("Settings/Show Infrequently Used Pids"), c.stored);
        store.setValue(QStringLiteral("Settings/Prompt To Save Following Record"), c.stored);
        const CGlobalSettings loaded = CDocSettings::Load(store);
        EXPECT_EQ(loaded.options.showInfrequentPids, c.infrequentPids) << c.stored.toString().toStdString();
        EXPECT_EQ(loaded.options.promptSaveAfterRecord, c.promptSave) << c.stored.toString().toStdString();
    }
}
