#pragma once
// The parameter definitions of the vehicle being worked on: its PID records from the parameter
// database, keyed by address, module and set, and the converters they have needed so far. It
// also keeps, per vehicle, which parameters the tuner said the vehicle supports (".veh" files
// in the "vehicles" folder), so a known vehicle need not be asked again.
#include "data/DataSources.h"
#include "data/PidConverterMap.h"
#include "data/PidRecordMap.h"
#include "data/VehicleIdentifier.h"

#include <string>

class CAnalogInputVector;
class CDiagDB;
class CParamAddressBase;

class CPidRecordMgr : public IConverterSource
{
public:
    explicit CPidRecordMgr(CDiagDB& database);
    CPidRecordMgr(const CPidRecordMgr&) = delete;
    CPidRecordMgr& operator=(const CPidRecordMgr&) = delete;

    void Clear();
    void SetVehicle(const CVehicleIdentifier& vehicle) { m_vehicle = vehicle; }
    const CVehicleIdentifier& GetVehicle() const { return m_vehicle; }
    bool IsLoaded() const { return m_loaded; }

    // Loads every record of the current vehicle; nothing happens while the database is closed.
    void Load(bool numericOnly);
    // Adds the records of one more set (a set a log names).
    void LoadExternalSet(const std::string& setName, bool numericOnly);
    // The records of a valid vehicle, loaded on first need; none for an invalid vehicle.
    CPidRecordMap* GetPidRecordMap();
    CPidRecord* FindRecord(const CPidRecordKey& key) const;
    // The key the record is kept under; false for a record this manager does not hold.
    bool FindKeyOf(const CPidRecord* record, CPidRecordKey& key) const;

    void LoadConverters(CPidRecord& record) override;
    const CPidConverter* GetConverterByID(int32_t id) override;

    std::string GetShortNameOf(const CParamAddressBase& address) const;
    // Marks every record of that address, in every module and set; returns how many.
    int SetSupportedByAddress(uint64_t address, bool supported);
    void ClearAllSupported();
    // No PID record is untested (calculated records skipped; with pcmOnly, other modules too).
    bool AllPidsTested(bool pcmOnly) const;
    bool AnyPidSupported() const;

    void AddAnalogInputRecords(const CAnalogInputVector& inputs);
    // Reads every converter again after a conversion option changed. The records stay where
    // they are, so the parameters that logs and views bound to them stay valid.
    void ReloadConverters(const CAnalogInputVector& analogInputs);
    bool VerifyAnalogInputs(const CAnalogInputVector& inputs);

    // The vehicle support file of a vehicle key (its VIN or calibration id). Reading one sets
    // the support of the vehicle's records; the tuner's analog inputs keep theirs.
    bool LoadPidSupportedInfo(const std::string& vehicleKey);
    bool SavePidSupportedInfo(const std::string& vehicleKey) const;
    void DeletePidSupportedInfo(const std::string& vehicleKey) const;
    // The support file's path; the key keeps only letters, digits, '_' and '-', so nothing
    // from the tuner can name a file elsewhere.
    static std::string SupportFilePath(const std::string& vehicleKey);

private:
    // Records made by the database convert through this manager.
    void AdoptRecords();
    void ClearVehicleSupport();
    std::string BuildSupportDocument() const;

    CDiagDB& m_database;
    bool m_loaded = false;
    CVehicleIdentifier m_vehicle;
    CPidRecordMap m_records;
    CPidConverterMap m_converters;
};

extern CPidRecordMgr g_PidRecordMgr;
