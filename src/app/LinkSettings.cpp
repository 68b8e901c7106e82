/*
 * Turns the stored link settings into a CLinkSettings. Load reads four values of the "Settings"
 * group between beginGroup and endGroup, keeping each default when its value is missing or
 * unreadable. ParseUsbId and its hex helper check the "VVVV:PPPP" form.
 */
#include "app/LinkSettings.h"

#include "app/SettingsStore.h"
#include "util/AppFolders.h"

#include <QStringList>

namespace {

const char* const kGroup = "Settings";

bool ParseHexId(const std::string& text, uint16_t& id)
{
    // One to four hex digits only, so the value fits in 16 bits and stoul cannot throw: "6015"
    // gives 0x6015, while "10000" or "" is refused.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    id = static_cast<uint16_t>(std::stoul(text, nullptr, 16));
    return true;
}

} // namespace

bool ParseUsbId(const std::string& text, uint16_t& vendorId, uint16_t& productId)
{
    const size_t colon = text.find(':');
    uint16_t vendor = 0;
    uint16_t product = 0;
    // Both halves are parsed into locals first, so a bad product half leaves the caller's vendor
    // id untouched as well; "0403" with no colon is refused.
    if (colon == std::string::npos || !ParseHexId(text.substr(0, colon), vendor) ||
        !ParseHexId(text.substr(colon + 1), product))
        return false;
    vendorId = vendor;
    productId = product;
    return true;
}

CLinkSettings CLinkSettings::Load(CSettingsStore& store)
{
    CLinkSettings settings;
    settings.keyFilePath = g_AppFolders.GetProgramDataFolder() + "velmora.keys";
    store.beginGroup(QString::fromLatin1(kGroup));
    for (const QString& path : store.value(QStringLiteral("Extra Serial Devices")).toStringList()) {
        const QString trimmed = path.trimmed();
        if (!trimmed.isEmpty())
            settings.extraDevicePaths.push_back(trimmed.toStdString());
    }
    const QVariant maker = store.value(QStringLiteral("USB Unit Maker"));
    if (maker.isValid())
        settings.usbUnit.makerPrefix = maker.toString().toStdString();
    ParseUsbId(store.value(QStringLiteral("USB Unit Id")).toString().trimmed().toStdString(), settings.usbUnit.vendorId,
               settings.usbUnit.productId);
    bool ok = false;
    // The default 1 stands in for a missing value, and a value toInt cannot read also counts as
    // high speed, so only a readable number other than 1 turns it off.
    const int fast = store.value(QStringLiteral("Use High Speed Serial Connection"), 1).toInt(&ok);
    settings.highSpeedSerial = !ok || fast == 1;
    store.endGroup();
    return settings;
}
