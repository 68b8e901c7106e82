#pragma once
// Which vehicle a log or a live recording belongs to, and which engine controller the tuner
// talks to. The controller (ECU) type chooses the parameter sets, the live-data family and the
// default dashboard; the identifier travels in log documents as "vehicle_ident".
#include "data/Vin.h"

#include <memory>
#include <string>

class IVinDatabase;
class TiXmlElement;

class CVehicleIdentifier
{
public:
    enum SetKind { MainSet = 0, ExtraSet1 = 1, ExtraSet2 = 2, StandardSet = 3 };

    CVehicleIdentifier() { Reset(true); }

    // Every field unset; the VIN part only when withVin.
    void Reset(bool withVin);
    // A manufacturer and all of ECU type, sub type and bus are known.
    bool IsValid() const;
    // Unset fields become GM, ECU type 0, sub type 7, bus 0.
    void SetDefaults();
    bool IsSameType(const CVehicleIdentifier& other) const;
    // Copies the other VIN part when its text differs; true when copied.
    bool UpdateVin(const CVin& vin);
    // Takes what this identifier lacks from the other one; returns IsValid.
    bool FillMissingFrom(const CVehicleIdentifier& other);

    int GetManufacturer() const;
    void SetManufacturer(int manufacturer) { m_manufacturer = manufacturer; }
    bool SetMfrAsString(const std::string& text);
    void SetYear(const std::string& text);
    std::string GetYearText() const;
    std::string GetDescription() const;
    std::string GetShortDescription() const;
    // The key of the vehicle's files: the VIN, else the calibration id, else "NO_CALID".
    std::string GetVinOrCalId() const;

    // Looks the tuner's part number up; sets ECU type, sub type, bus and manufacturer.
    bool ParsePartNum(const std::string& text);
    // Completes year, manufacturer, make and model from the VIN and the database's VIN table.
    bool DecodeVin(int fallbackManufacturer, IVinDatabase& database);

    std::string GetSetName(int kind) const;
    std::string GetDefaultDashBoardFileName() const;

    std::unique_ptr<TiXmlElement> WriteAsXml() const;
    bool ReadFromXml(const TiXmlElement* element);

    static std::string ManufacturerName(int manufacturer);

    const CVin& GetVin() const { return m_vin; }
    CVin& GetVin() { return m_vin; }
    double GetModelYear() const { return m_modelYear; }
    void SetModelYear(double year) { m_modelYear = year; }
    int GetEcuType() const { return m_ecuType; }
    void SetEcuType(int ecuType) { m_ecuType = ecuType; }
    int GetSubType() const { return m_subType; }
    void SetSubType(int subType) { m_subType = subType; }
    int GetBus() const { return m_bus; }
    void SetBus(int bus) { m_bus = bus; }
    int GetPartManufacturer() const { return m_partManufacturer; }

    const std::string& GetMake() const { return m_make; }
    void SetMake(const std::string& make) { m_make = make; }
    const std::string& GetModel() const { return m_model; }
    void SetModel(const std::string& model) { m_model = model; }
    const std::string& GetType() const { return m_type; }
    void SetType(const std::string& type) { m_type = type; }
    const std::string& GetSubTypeText() const { return m_subTypeText; }
    void SetSubTypeText(const std::string& text) { m_subTypeText = text; }
    const std::string& GetCalId() const { return m_calId; }
    void SetCalId(const std::string& calId) { m_calId = calId; }
    const std::string& GetPartNumber() const { return m_partNumber; }

private:
    std::string ChryslerSetName() const;

    CVin m_vin;
    double m_modelYear;
    int m_manufacturer;
    int m_partManufacturer;
    int m_ecuType;
    int m_subType;
    int m_bus;
    std::string m_make;
    std::string m_model;
    std::string m_type;
    std::string m_subTypeText;
    std::string m_calId;
    std::string m_partNumber;
};
