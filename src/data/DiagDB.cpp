#include "data/DiagDB.h"

#include "data/AnalogInputVector.h"
#include "data/SynthPidRecord.h"
#include "data/TextCompare.h"
#include "data/VehicleIdentifier.h"
#include "util/EventLog.h"
#include "util/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

CDiagDB g_DiagDB;
bool CDiagDB::s_e40EquivalenceRatio = false;

namespace {

const char* const kRecordColumns =
    "ModuleName, ParamAddr, Id, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, "
    "Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport";

const char* const kSynthColumns =
    "p.ModuleName, p.ParamAddr, p.Id, p.Acronym, p.AltAcronym, p.Description, p.Size, p.Sign, p.ModuleSection, "
    "p.QuantityType, p.Priority, p.DefaultUnits, p.ReadType, p.RavlAcronym, p.SetName, p.Packed, p.PackedSize, "
    "p.BitSupport, cp.Expression, cpv.Variable, cpv.Source, cpv.SourceType, cpv.DepMaskByte, cpv.DepSupport";

const int kExpressionColumn = 18;

uint32_t ParamAddrOf(const CppSQLite3Query& row)
{
    return static_cast<uint32_t>(row.GetInt64(1));
}

CPidRecordKey KeyOf(const CPidRecord& record)
{
    return CPidRecordKey(record.GetParamAddr(), record.GetModuleName(), record.GetSetName());
}

// The first 18 columns of a record query: one row of Parameters.
void FillRecord(CPidRecord& record, const CppSQLite3Query& row)
{
    record.SetModuleName(row.GetText(0));
    record.SetParamAddr(ParamAddrOf(row));
    record.SetId(row.GetInt(2));
    record.SetAcronym(row.GetText(3));
    record.SetAltAcronym(row.GetText(4));
    record.SetDescription(row.GetText(5));
    record.SetSize(static_cast<uint16_t>(row.GetInt(6)));
    record.SetSign(static_cast<uint16_t>(row.GetInt(7)));
    record.SetModuleSection(row.GetText(8));
    record.SetQuantityType(row.GetText(9));
    record.SetPriority(static_cast<int16_t>(row.GetInt(10)));
    record.SetDefaultUnits(row.GetText(11));
    record.SetReadType(row.GetText(12));
    record.SetRavlAcronym(row.GetText(13));
    record.SetSetName(row.GetText(14));
    record.SetPacking(row.GetInt(15), row.GetInt(16));
    record.SetBitSupport(row.GetInt(17));
}

CSynthVariable VariableOf(const CppSQLite3Query& row)
{
    CSynthVariable variable;
    variable.SetVariable(row.GetText(19).c_str());
    variable.SetSource(row.GetText(20).c_str());
    variable.SetSourceType(row.GetText(21).c_str());
    variable.SetDepMaskByte(row.GetInt(22));
    variable.SetDepSupport(row.GetInt(23) != 0);
    return variable;
}

// The first record, in map order, of the module whose acronym is the source (with case).
CPidRecord* FindSource(const CPidRecordMap& records, const std::string& module, const std::string& source)
{
    for (const auto& entry : records) {
        if (entry.first.GetModule() == module && entry.second->GetAcronym() == source)
            return entry.second.get();
    }
    return nullptr;
}

std::optional<int32_t> OptionalInt(const CppSQLite3Query& row, int column)
{
    return row.IsNull(column) ? std::nullopt : std::optional<int32_t>(row.GetInt(column));
}

std::optional<float> OptionalFloat(const CppSQLite3Query& row, int column)
{
    return row.IsNull(column) ? std::nullopt : std::optional<float>(static_cast<float>(row.GetFloat(column)));
}

// Columns 5 to 17 of the converter query.
std::unique_ptr<CPidConverter> ConverterOf(const CppSQLite3Query& row, const std::string& description)
{
    auto converter = std::make_unique<CPidConverter>();
    converter->SetId(row.GetInt(4));
    converter->SetScaling(static_cast<float>(row.GetFloat(5)), static_cast<float>(row.GetFloat(6)),
                          static_cast<float>(row.GetFloat(7)));
    converter->SetQuantityType(row.GetText(8));
    converter->SetUnit(row.GetText(9));
    converter->SetStateWindow(OptionalInt(row, 10), OptionalInt(row, 11));
    converter->SetDisplay(row.GetText(12), row.GetText(13));
    converter->SetLatch(row.GetInt(14));
    converter->SetAlternateDescription(row.GetText(15));
    converter->SetValueWindow(OptionalFloat(row, 16), OptionalFloat(row, 17));
    converter->SetDescription(description);
    return converter;
}

bool IsE40Family(int ecuType)
{
    return ecuType == 0 || ecuType == 2 || ecuType == 4;
}

// Injector pulse widths of DMR records are shown in microseconds, not as frequencies.
bool WantsMicroseconds(const CPidRecord& record)
{
    return record.GetShortName() == "Injec PW" && record.GetReadType() == "DMR";
}

// Number of wildcards when the pattern matches VIN positions 1 to 10, else none.
std::optional<int> PatternWildcards(const std::string& pattern, const std::string& vin)
{
    if (pattern.size() < 10 || vin.size() < 10)
        return std::nullopt;
    int wildcards = 0;
    for (size_t i = 0; i < 10; ++i) {
        if (pattern[i] == '*')
            ++wildcards;
        else if (pattern[i] != vin[i])
            return std::nullopt;
    }
    return wildcards;
}

// A calculated record read from one set: reused from the map, or new and owned here until it
// is stored.
struct LoadedSynthRecord
{
    CPidRecordKey key;
    CSynthPidRecord* record;
    std::unique_ptr<CSynthPidRecord> created;
};

// The record that the parameter starting at this row fills, anew. Each key has one record for
// the whole set, chosen before any variable binds: modules that differ only in case share a
// key, and the later parameter of a key refills the record of the earlier. A key that a plain
// record holds stays with it: none.
CSynthPidRecord* StartSynthRecord(const CppSQLite3Query& row, CPidRecordMap& records,
                                  std::vector<LoadedSynthRecord>& loaded)
{
    const CPidRecordKey key(ParamAddrOf(row), row.GetText(0), row.GetText(14));
    const auto sameKey = [&key](const LoadedSynthRecord& entry) { return !(entry.key < key) && !(key < entry.key); };
    CSynthPidRecord* record = nullptr;
    const auto earlier = std::find_if(loaded.begin(), loaded.end(), sameKey);
    if (earlier != loaded.end()) {
        record = earlier->record;
    } else {
        const auto found = records.find(key);
        std::unique_ptr<CSynthPidRecord> created;
        if (found == records.end()) {
            created = std::make_unique<CSynthPidRecord>();
            record = created.get();
        } else {
            record = dynamic_cast<CSynthPidRecord*>(found->second.get());
            if (!record)
                return nullptr;
        }
        loaded.push_back({key, record, std::move(created)});
    }
    record->Reset();
    FillRecord(*record, row);
    record->SetExpression(row.GetText(kExpressionColumn));
    return record;
}

} // namespace

void CDiagDB::HandleException(const std::string& subject, const char* operation, const CppSQLite3Exception& e)
{
    g_EventLog.Error(VLOG_PLACE, operation,
                     "CDiagDB Exception: '" + subject + "' in " + operation + " : " + e.GetMessage());
}

void CDiagDB::HandleException(const std::string& subject, const char* operation)
{
    g_EventLog.Error(VLOG_PLACE, operation, "CDiagDB Exception: '" + subject + "' in " + operation);
}

bool CDiagDB::Open(const std::string& path, const std::string& vfsName)
{
    const char* operation = "CDiagDB::Open";
    const char* subject = "There was an error opening the database.";
    m_open = false;
    try {
        m_db.Open(path, vfsName);
        // SQLite reads the file lazily: read the schema now so that a wrongly masked file fails
        // here and not at the first parameter lookup.
        m_db.Query("SELECT count(*) FROM sqlite_master");
        m_open = true;
    } catch (const CppSQLite3Exception& e) {
        HandleException(subject, operation, e);
        m_db.Close();
    } catch (...) {
        HandleException(subject, operation);
        m_db.Close();
    }
    return m_open;
}

void CDiagDB::Close()
{
    m_db.Close();
    m_open = false;
}

bool CDiagDB::GetParamDbVersion(std::string& version)
{
    version.clear();
    try {
        CppSQLite3Query query = m_db.Query("SELECT DATE FROM Version");
        if (!query.IsEnd())
            version = query.GetText(0);
        return true;
    } catch (const CppSQLite3Exception& e) {
        HandleException("", "CDiagDB::GetParamDbVersion", e);
    } catch (...) {
        HandleException("", "CDiagDB::GetParamDbVersion");
    }
    return false;
}

void CDiagDB::GetExternalSetNames(std::vector<std::string>& names)
{
    try {
        CppSQLite3Query query = m_db.Query(
            " select distinct SetName from parameters where ModuleName not in ('PCM', 'TCM', 'SPAMMED','','JAB', "
            "'QAD', 'TT', 'SOTF','VORNAX', 'TSP'); ");
        for (; !query.IsEnd(); query.NextRow()) {
            const std::string name = TrimWhiteSpace(query.GetText(0));
            if (!name.empty())
                names.push_back(name);
        }
    } catch (const CppSQLite3Exception& e) {
        HandleException("", "CDiagDB::GetExternalSetNames", e);
    } catch (...) {
        HandleException("", "CDiagDB::GetExternalSetNames");
    }
}

void CDiagDB::GetParamRecords(const CVehicleIdentifier& vehicle, CPidRecordMap& records, bool numericOnly)
{
    try {
        std::vector<std::string> sets = {"COMMON"};
        if (vehicle.GetCalId().size() > 4)
            sets.push_back(ToUpperAscii(vehicle.GetCalId().substr(0, 5)));
        for (int kind = CVehicleIdentifier::MainSet; kind <= CVehicleIdentifier::StandardSet; ++kind) {
            const std::string name = vehicle.GetSetName(kind);
            if (!name.empty())
                sets.push_back(name);
        }
        GetExternalSetNames(sets);
        for (const std::string& set : sets)
            GetPidRecordSet(set, records, numericOnly);
        for (const std::string& set : sets)
            GetSynthRecordSet(set, records);
    } catch (...) {
        HandleException("", "CDiagDB::GetParamRecords");
    }
}

void CDiagDB::GetPidRecordSet(const std::string& setName, CPidRecordMap& records, bool numericOnly)
{
    try {
        // A row without a read type is a PID, so NULL must not drop out of the comparison.
        std::string sql = std::string("SELECT ") + kRecordColumns +
                          " FROM Parameters WHERE (ReadType IS NULL OR ReadType <> 'SYNTH') AND SetName = ?";
        if (numericOnly)
            sql += " AND QuantityType IN ('SNM', 'UNM')";
        sql += " ORDER BY ParamAddr";
        CppSQLite3Statement statement = m_db.Prepare(sql);
        statement.Bind(1, setName);
        for (CppSQLite3Query query = statement.ExecQuery(); !query.IsEnd(); query.NextRow()) {
            const CPidRecordKey key(ParamAddrOf(query), query.GetText(0), setName);
            auto found = records.find(key);
            // A record already in the map may be bound to addresses: overwrite it in place.
            CPidRecord* record = found != records.end() ? found->second.get() : nullptr;
            std::unique_ptr<CPidRecord> created;
            if (record) {
                record->Reset();
            } else {
                created = std::make_unique<CPidRecord>();
                record = created.get();
            }
            FillRecord(*record, query);
            if (created)
                records[KeyOf(*record)] = std::move(created);
        }
    } catch (const CppSQLite3Exception& e) {
        HandleException("", "CDiagDB::GetPidRecordSet", e);
    } catch (...) {
        HandleException("", "CDiagDB::GetPidRecordSet");
    }
}

void CDiagDB::GetSynthRecordSet(const std::string& setName, CPidRecordMap& records)
{
    try {
        CppSQLite3Statement statement =
            m_db.Prepare(std::string("SELECT ") + kSynthColumns +
                         " FROM Parameters p INNER JOIN tblCalcPid cp ON p.ParamAddr = cp.PID"
                         " INNER JOIN tblCalcPidVar cpv ON p.ParamAddr = cpv.PID"
                         " WHERE p.ReadType = 'SYNTH' AND cpv.Variable <> 'DEP' AND p.SetName = ?"
                         " ORDER BY p.ParamAddr, p.ModuleName");
        statement.Bind(1, setName);
        CppSQLite3Query query = statement.ExecQuery();
        ReadSynthRows(query, records);
    } catch (const CppSQLite3Exception& e) {
        HandleException("", "CDiagDB::GetSynthRecordSet", e);
    } catch (...) {
        HandleException("", "CDiagDB::GetSynthRecordSet");
    }
}

void CDiagDB::ReadSynthRows(CppSQLite3Query& query, CPidRecordMap& records)
{
    std::vector<LoadedSynthRecord> loaded;
    // The record the rows of the current parameter fill; none while its rows are skipped.
    CSynthPidRecord* current = nullptr;
    std::optional<std::pair<uint32_t, std::string>> currentParameter;

    for (; !query.IsEnd(); query.NextRow()) {
        const uint32_t address = ParamAddrOf(query);
        const std::string module = query.GetText(0);
        if (currentParameter != std::make_pair(address, module)) {
            currentParameter = std::make_pair(address, module);
            current = StartSynthRecord(query, records, loaded);
        }
        if (!current)
            continue;
        CSynthVariable variable = VariableOf(query);
        variable.SetDependency(FindSource(records, module, variable.GetSource()));
        current->AddVariable(variable);
    }

    // Variables may stand for calculated parameters of the same set.
    for (LoadedSynthRecord& entry : loaded) {
        const auto& variables = entry.record->GetVariables();
        for (size_t i = 0; i < variables.size(); ++i) {
            if (variables[i].GetDependency())
                continue;
            for (const LoadedSynthRecord& candidate : loaded) {
                if (EqualsNoCase(candidate.record->GetAcronym(), variables[i].GetSource())) {
                    entry.record->SetVariableDependency(i, candidate.record);
                    break;
                }
            }
        }
    }

    for (LoadedSynthRecord& entry : loaded) {
        if (entry.created && entry.record->AreDependenciesResolved())
            records[KeyOf(*entry.record)] = std::move(entry.created);
    }
    // Unresolved new records are deleted when `loaded` goes; a variable of a stored record that
    // still points to one of them cannot exist, since such a record would not resolve either.
}

void CDiagDB::GetParamConverters(CPidRecord& record, int ecuType, CPidConverterMap& converters)
{
    try {
        CppSQLite3Query query = m_db.Query(FormatLogText(
            "%s WHERE ptc.ParameterID=%d",
            "SELECT ptc.id, ptc.Mask, ptc.Shift, ptc.Description, ptc.ConverterID, c.Offset, c.Multiplier, "
            "c.Divisor, c.QuantityType, c.Unit, c.StateLow, c.StateHigh, c.Display, c.Alternate_Display, c.Latch, "
            "c.Alternate_Description, c.FromValue, c.ToValue FROM param_to_conv ptc INNER JOIN converters c ON "
            "c.id = ptc.ConverterID ",
            record.GetId()));
        for (; !query.IsEnd(); query.NextRow()) {
            CParamToConvRecord link;
            link.SetId(query.GetInt(0));
            link.SetMask(CParamToConvRecord::ParseMask(query.GetText(1)));
            link.SetShift(query.GetInt(2));
            link.SetDescription(query.GetText(3));
            link.SetConverterID(query.GetInt(4));

            if (WantsMicroseconds(record)) {
                // This fix-up belongs to the record alone: it gets its own copy of the converter
                // under an id of its own (the negated link id), and the shared one stays as it is.
                auto own = ConverterOf(query, link.GetDescription());
                own->SetUnit("uS");
                own->SetId(-link.GetId());
                link.SetConverterID(own->GetId());
                converters[own->GetId()] = std::move(own);
                record.SetDefaultUnits("uS");
            } else if (converters.find(link.GetConverterID()) == converters.end()) {
                auto converter = ConverterOf(query, link.GetDescription());
                if (s_e40EquivalenceRatio && converter->GetUnit() == "lambda" && IsE40Family(ecuType))
                    converter->SetUnit("EQ ratio");
                converters[link.GetConverterID()] = std::move(converter);
            }
            record.AddConverterLink(link);
        }
    } catch (const CppSQLite3Exception& e) {
        HandleException("", "CDiagDB::GetParamConverters", e);
    } catch (...) {
        HandleException("", "CDiagDB::GetParamConverters");
    }
}

bool CDiagDB::DecodeVin(const std::string& vin, std::string& year, std::string& make, std::string& model)
{
    year.clear();
    make.clear();
    model.clear();
    if (vin.size() < 10)
        return false;
    try {
        const std::string upper = ToUpperAscii(vin);
        CppSQLite3Statement statement = m_db.Prepare("SELECT Pattern, Year, Make, Model FROM vins WHERE "
                                                     "substr(Pattern, 1, 2) = ? AND substr(Pattern, 10, 1) = ?");
        statement.Bind(1, upper.substr(0, 2));
        statement.Bind(2, upper.substr(9, 1));
        int fewestWildcards = 10;
        for (CppSQLite3Query query = statement.ExecQuery(); !query.IsEnd(); query.NextRow()) {
            const std::optional<int> wildcards = PatternWildcards(query.GetText(0), upper);
            if (!wildcards || *wildcards >= fewestWildcards)
                continue;
            fewestWildcards = *wildcards;
            year = query.GetText(1);
            make = query.GetText(2);
            model = query.GetText(3);
        }
    } catch (const CppSQLite3Exception& e) {
        HandleException("", "CDiagDB::DecodeVin", e);
    } catch (...) {
        HandleException("", "CDiagDB::DecodeVin");
    }
    return !year.empty();
}

void CDiagDB::GetAnalogInputRecords(const CAnalogInputVector& inputs, CPidRecordMap& records,
                                    CPidConverterMap& converters)
{
    for (const CAnalogInput& input : inputs) {
        const CPidRecordKey key(input.address, input.module);
        std::unique_ptr<CPidRecord>& slot = records[key];
        // An existing record may be bound to addresses: it is filled anew in place.
        if (slot)
            slot->Reset();
        else
            slot = std::make_unique<CPidRecord>();
        CPidRecord& record = *slot;
        record.SetParamAddr(input.address);
        record.SetAcronym(input.name);
        record.SetSize(2);
        record.SetModuleName(input.module);
        record.SetModuleSection("Analog Inputs");
        record.SetQuantityType("UNM");
        record.SetPriority(2);
        record.SetDefaultUnits(input.units);
        record.SetReadType("ANALOG");
        record.SetSupported(true);

        const int32_t id = static_cast<int32_t>(input.address);
        CParamToConvRecord link;
        link.SetId(id);
        link.SetConverterID(id);
        link.SetDescription(input.name);
        record.AddConverterLink(link);

        auto converter = std::make_unique<CPidConverter>();
        converter->SetId(id);
        // A 10-bit reading 0 to 1023 scales linearly from the low to the high end. The reader of
        // the inputs keeps both ends finite and within CAnalogInput::kMaxRangeEnd, so the span
        // in thousandths fits the integer.
        const float multiplier = static_cast<float>(static_cast<int64_t>((input.high - input.low) * 1000.0f));
        converter->SetScaling(input.low, multiplier, 1023000.0f);
        converter->SetStateWindow(std::nullopt, std::nullopt);
        converter->SetValueWindow(std::nullopt, std::nullopt);
        converter->SetQuantityType("UNM");
        converter->SetUnit(input.units);
        converters[id] = std::move(converter);
    }
}

CPidRecord* CDiagDB::FindRecord(const CPidRecordMap& records, const CPidRecordKey& key)
{
    if (CPidRecord* record = FindPidRecord(records, key))
        return record;
    if (EqualsNoCase(key.GetModule(), "ECM"))
        return FindPidRecord(records, CPidRecordKey(key.GetAddress(), "PCM", key.GetSetName()));
    return nullptr;
}
