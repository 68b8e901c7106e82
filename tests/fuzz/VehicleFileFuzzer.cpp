// The vehicle support file (".veh"): the input is the document's text, saved in its container
// where the program keeps the file of a vehicle key, then read back into the records of the
// vehicle of the shipped parameter database. The container itself has a target of its own.
#include "FuzzSupport.h"
#include "data/PidRecordMgr.h"
#include "data/VehicleIdentifier.h"
#include "util/SecureFile.h"

namespace {

const char* const kVehicleKey = "1G1YY22G965100000";

// The documents folder is the scratch folder, so the support file lies there.
bool SetUpVehicle()
{
    setenv("XDG_DOCUMENTS_DIR", Scratch().Path().c_str(), 1);
    OpenProgramDatabase();
    CVehicleIdentifier vehicle;
    vehicle.ParsePartNum("4100");
    g_PidRecordMgr.SetVehicle(vehicle);
    g_PidRecordMgr.Load(false);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = SetUpVehicle();
    (void)ready;
    CSecureFile file;
    if (!file.SaveData(data, static_cast<int32_t>(size), CPidRecordMgr::SupportFilePath(kVehicleKey)))
        return 0;
    g_PidRecordMgr.LoadPidSupportedInfo(kVehicleKey);
    return 0;
}
