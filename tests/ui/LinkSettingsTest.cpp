/*
 * Checks how CLinkSettings::Load reads the link's options from a settings file of its own per
 * test, and how ParseUsbId splits a vendor:product id. Defaults come out when nothing is stored;
 * stored values are written under the Settings group through one store and read back through a
 * second.
 */
#include "app/LinkSettings.h"
#include "TestSupport.h"
#include "app/SettingsStore.h"
#include "util/AppFolders.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A settings file of its own for each test.
class LinkSettingsTest : public testing::Test
{
protected:
    // Each call opens a new store on the same file, so a write and a later read go through
    // separate stores.
    CSettingsStore Store() { return CSettingsStore(QString::fromStdString(m_folder.Path() + "/Velmora.conf")); }

    ScopedTempDir m_folder;
};

} // namespace

TEST_F(LinkSettingsTest, DefaultsWhenNothingIsStored)
{
    CSettingsStore store = Store();
    const CLinkSettings settings = CLinkSettings::Load(store);
    EXPECT_TRUE(settings.extraDevicePaths.empty());
    EXPECT_EQ(settings.usbUnit.makerPrefix, "Quorvex");
    EXPECT_EQ(settings.usbUnit.vendorId, 0);
    EXPECT_EQ(settings.usbUnit.productId, 0);
    EXPECT_TRUE(settings.highSpeedSerial);
    EXPECT_EQ(settings.keyFilePath, g_AppFolders.GetProgramDataFolder() + "velmora.keys");
}

TEST_F(LinkSettingsTest, TheUsersDevicesUnitAndSpeedAreRead)
{
    {
        CSettingsStore store = Store();
        store.beginGroup(QStringLiteral("Settings"));
        // Entries are trimmed and empty ones dropped: " /dev/pts/7 " reads back as /dev/pts/7 and
        // "" disappears.
        store.setValue(QStringLiteral("Extra Serial Devices"), QStringList({"/dev/rfcomm0", " /dev/pts/7 ", ""}));
        store.setValue(QStringLiteral("USB Unit Maker"), QStringLiteral("Kelsa"));
        // Both fields are hexadecimal: 0403 gives vendor 0x0403 and 6015 gives product 0x6015.
        store.setValue(QStringLiteral("USB Unit Id"), QStringLiteral("0403:6015"));
        store.setValue(QStringLiteral("Use High Speed Serial Connection"), 0);
        store.endGroup();
    }
    CSettingsStore store = Store();
    const CLinkSettings settings = CLinkSettings::Load(store);
    EXPECT_EQ(settings.extraDevicePaths, (std::vector<std::string>{"/dev/rfcomm0", "/dev/pts/7"}));
    EXPECT_EQ(settings.usbUnit.makerPrefix, "Kelsa");
    EXPECT_EQ(settings.usbUnit.vendorId, 0x0403);
    EXPECT_EQ(settings.usbUnit.productId, 0x6015);
    EXPECT_FALSE(settings.highSpeedSerial);
}

// Valid only as two hex fields around a colon, each within 16 bits: 10403 overflows, 0x and a
// minus sign are rejected and an empty field fails, while one digit such as 0 is enough. A failed
// parse leaves both outputs at 0, where they start.
TEST(ParseUsbId, TakesTwoHexadecimalIds)
{
    struct Case
    {
        const char* text;
        bool valid;
        uint16_t vendor;
        uint16_t product;
    };
    const Case cases[] = {
        {"0403:6015", true, 0x0403, 0x6015},
        {"1a86:7523", true, 0x1A86, 0x7523},
        {"FFFF:0", true, 0xFFFF, 0},
        {"", false, 0, 0},
        {"0403", false, 0, 0},
        {"0403:", false, 0, 0},
        {"10403:6015", false, 0, 0},
        {"04g3:6015", false, 0, 0},
        {"0x403:6015", false, 0, 0},
        {"-403:6015", false, 0, 0},
    };
    for (const Case& c : cases) {
        uint16_t vendor = 0;
        uint16_t product = 0;
        EXPECT_EQ(ParseUsbId(c.text, vendor, product), c.valid) << c.text;
        EXPECT_EQ(vendor, c.vendor) << c.text;
        EXPECT_EQ(product, c.product) << c.text;
    }
}
