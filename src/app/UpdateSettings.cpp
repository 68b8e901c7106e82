/*
 * Reads the update check's settings from the store's "Settings" group, trimming the host, CA file
 * and size-limit text, and keeps the default limit unless the stored value is a positive number.
 */
#include "app/UpdateSettings.h"

#include "app/SettingsStore.h"
#include "util/StringTable.h"

UpdateCheckSettings LoadUpdateCheckSettings(CSettingsStore& store)
{
    UpdateCheckSettings settings;
    settings.runningVersion = LoadResString(1);
    store.beginGroup(QStringLiteral("Settings"));
    settings.host = store.value(QStringLiteral("Update Host")).toString().trimmed().toStdString();
    settings.expectedSigner = store.value(QStringLiteral("Update Signer")).toString().toStdString();
    settings.caFile = store.value(QStringLiteral("Update CA File")).toString().trimmed().toStdString();
    bool ok = false;
    // Read as a signed number, so that a negative one is refused rather than wrapped round.
    const qlonglong limit = store.value(QStringLiteral("Update Size Limit")).toString().trimmed().toLongLong(&ok);
    // Zero, a negative number or non-numeric text such as "10MB" leaves downloadLimit at its
    // default.
    if (ok && limit > 0)
        settings.downloadLimit = static_cast<uint64_t>(limit);
    store.endGroup();
    return settings;
}
