#pragma once
// The read-only parameter database "diags.dbe": parameter definitions by set, calculated
// parameters, converters and the VIN table. Every operation logs its failures and returns its
// failure value; nothing of the database reaches the user as an error.
#include "data/CppSQLite3.h"
#include "data/PidConverterMap.h"
#include "data/PidRecordMap.h"
#include "data/VinDatabase.h"

#include <string>
#include <vector>

class CAnalogInputVector;
class CVehicleIdentifier;

class CDiagDB : public IVinDatabase
{
public:
    // Opens the file read-only through the named file layer (the masking layer for the shipped
    // database) and reads its schema, so a missing, unreadable or wrongly keyed file fails here.
    bool Open(const std::string& path, const std::string& vfsName = std::string());
    void Close();
    bool IsOpen() const override { return m_open; }

    bool GetParamDbVersion(std::string& version);
    void GetExternalSetNames(std::vector<std::string>& names);
    // Every record of the vehicle: the common, calibration, vehicle and external sets in order.
    void GetParamRecords(const CVehicleIdentifier& vehicle, CPidRecordMap& records, bool numericOnly);
    void GetPidRecordSet(const std::string& setName, CPidRecordMap& records, bool numericOnly);
    void GetSynthRecordSet(const std::string& setName, CPidRecordMap& records);
    // Appends the record's conversion rows and loads the converters they name.
    void GetParamConverters(CPidRecord& record, int ecuType, CPidConverterMap& converters);
    bool DecodeVin(const std::string& vin, std::string& year, std::string& make, std::string& model) override;
    // One record and one linear converter per analog input of the tuner.
    void GetAnalogInputRecords(const CAnalogInputVector& inputs, CPidRecordMap& records, CPidConverterMap& converters);

    // The record of the key; a missing "ECM" record is looked for as "PCM".
    static CPidRecord* FindRecord(const CPidRecordMap& records, const CPidRecordKey& key);

    // Equivalence-ratio option of the E40-family controllers: "lambda" converters show "EQ ratio".
    static void SetE40EquivalenceRatio(bool on) { s_e40EquivalenceRatio = on; }
    static bool GetE40EquivalenceRatio() { return s_e40EquivalenceRatio; }

private:
    void HandleException(const std::string& subject, const char* operation, const CppSQLite3Exception& e);
    void HandleException(const std::string& subject, const char* operation);
    void ReadSynthRows(CppSQLite3Query& query, CPidRecordMap& records);

    CppSQLite3DB m_db;
    bool m_open = false;
    static bool s_e40EquivalenceRatio;
};

extern CDiagDB g_DiagDB;
