#include "app/UpdateSettings.h"

#include "util/StringTable.h"

#include <QSettings>

UpdateCheckSettings LoadUpdateCheckSettings(QSettings& store)
{
    UpdateCheckSettings settings;
    settings.runningVersion = LoadResString(1);
    store.beginGroup(QStringLiteral("Settings"));
    settings.host = store.value(QStringLiteral("Update Host")).toString().trimmed().toStdString();
    settings.expectedSigner = store.value(QStringLiteral("Update Signer")).toString().toStdString();
    settings.caFile = store.value(QStringLiteral("Update CA File")).toString().trimmed().toStdString();
    bool ok = false;
    const qulonglong limit = store.value(QStringLiteral("Update Size Limit")).toULongLong(&ok);
    if (ok && limit > 0)
        settings.downloadLimit = limit;
    store.endGroup();
    return settings;
}
