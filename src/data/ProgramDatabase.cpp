#include "data/ProgramDatabase.h"

#include "data/DiagDB.h"
#include "util/EventLog.h"
#include "util/MaskVfs.h"
#include "util/StorageKeys.h"

bool OpenParameterDatabase(CDiagDB& database, const std::string& programDataFolder)
{
    const char* function = "OpenParameterDatabase";
    CStorageKeys keys;
    std::string error;
    if (!LoadStorageKeys(programDataFolder + "velmora.keys", keys, error)) {
        g_EventLog.Error(VLOG_PLACE, function, error);
        return false;
    }
    if (!SetStorageKeys(keys)) {
        g_EventLog.Error(VLOG_PLACE, function, "Other storage keys are already in use.");
        return false;
    }
    if (!RegisterMaskVfs()) {
        g_EventLog.Error(VLOG_PLACE, function, "The masking file layer could not be registered.");
        return false;
    }
    return database.Open(programDataFolder + "diags.dbe", kMaskVfsName);
}
