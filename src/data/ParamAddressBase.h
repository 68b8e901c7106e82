#pragma once
// The address of one engine parameter: what kind of source delivers it (the subclass), its
// numeric address, the module that answers for it, a display name, and the PID record that
// describes it. Every holder keeps its own copy made by Clone; CParamAddressKey stands in
// where an address must serve as a value.
#include <cstdint>
#include <memory>
#include <string>

class CPidRecord;
class TiXmlElement;

// Type codes of the address classes, as files and the tuner know them.
enum ParamAddressType : uint32_t {
    kSynthAddressType = 1,
    kPidAddressType = 2,
    kDmrAddressType = 4,
    kExtendedDmrAddressType = 8,
    kSensorAddressType = 16,
    kSpamPidAddressType = 32,
    kAnalogAddressType = 64,
};

class CParamAddressBase
{
public:
    // All 64 bits set: no address yet.
    static constexpr uint64_t kUnsetAddress = ~uint64_t(0);

    virtual ~CParamAddressBase() = default;
    CParamAddressBase& operator=(const CParamAddressBase& other);

    // Takes over address, module, name and record binding of the other address.
    virtual void Copy(const CParamAddressBase& other);
    // A new address of the same class with the same content; the caller owns it.
    virtual std::unique_ptr<CParamAddressBase> Clone() const = 0;
    // The same 64-bit address and type.
    virtual bool IsEqual(const CParamAddressBase& other) const;
    bool IsNotEqual(const CParamAddressBase& other) const { return !IsEqual(other); }
    bool IsLess(const CParamAddressBase& other) const { return GetAddress64() < other.GetAddress64(); }
    bool IsGreater(const CParamAddressBase& other) const { return GetAddress64() > other.GetAddress64(); }

    virtual uint32_t GetType() const = 0;
    // The XML attribute that carries an address of this class.
    virtual const char* GetElementName() const = 0;

    // An unset address bound to a record answers with the record's parameter address.
    uint64_t GetAddress64() const;
    virtual void SetAddress64(uint64_t address);
    uint32_t GetAddress32() const;
    // Sets the low word; an unset address first becomes 0.
    virtual void SetAddress32(uint32_t address);
    // The stored low word, whatever record is bound.
    uint32_t GetRawAddress32() const { return static_cast<uint32_t>(m_address); }
    bool IsUnset() const { return m_address == kUnsetAddress; }

    // An opaque identifier of the 32-bit address that SetUid turns back into it.
    uint32_t GetUid() const;
    void SetUid(uint32_t uid);

    // The own module, else that of the bound record.
    std::string GetModule() const;
    const std::string& GetOwnModule() const { return m_module; }
    void SetModule(const char* module) { m_module = module ? module : ""; }
    void SetModule(const std::string& module) { m_module = module; }
    // The own name, else the bound record's long name.
    std::string GetName() const;
    const std::string& GetOwnName() const { return m_name; }
    void SetName(const char* name) { m_name = name ? name : ""; }
    void SetName(const std::string& name) { m_name = name; }
    std::string GetAcronym() const;
    std::string GetSetName() const;

    // Unset, without module and record; the name stays.
    virtual void Reset();
    // The address attribute's text: GetAddress64 as an unsigned decimal number.
    virtual std::string AddressAttributeText() const;
    // A new "param" element that describes this address; the caller owns it.
    std::unique_ptr<TiXmlElement> WriteAsXml() const;

    CPidRecord* GetPidRecord() const { return m_record; }
    void SetPidRecord(CPidRecord* record) { m_record = record; }

protected:
    CParamAddressBase() = default;
    CParamAddressBase(const CParamAddressBase& other) = default;

    uint64_t GetStoredAddress() const { return m_address; }
    void StoreAddress(uint64_t address) { m_address = address; }
    template <class Derived>
    static std::unique_ptr<CParamAddressBase> CloneAs(const CParamAddressBase& source)
    {
        std::unique_ptr<CParamAddressBase> copy = std::make_unique<Derived>();
        copy->Copy(source);
        return copy;
    }

private:
    uint64_t m_address = kUnsetAddress;
    std::string m_module;
    std::string m_name;
    CPidRecord* m_record = nullptr;
};

// A clone of the address, or none for no address.
inline std::unique_ptr<CParamAddressBase> CloneAddress(const CParamAddressBase* address)
{
    return address ? address->Clone() : nullptr;
}
