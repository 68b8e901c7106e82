#pragma once
// One variable of a calculated parameter: the name it has in the expression and the parameter
// it stands for (one row of tblCalcPidVar).
#include <cstdint>
#include <string>

class CPidRecord;

class CSynthVariable
{
public:
    CSynthVariable() = default;
    CSynthVariable(const CSynthVariable& other) = default;
    CSynthVariable& operator=(const CSynthVariable& other) = default;
    virtual ~CSynthVariable() = default;

    // The record the variable stands for, or none; owned by the record manager.
    CPidRecord* GetDependency() const { return m_dependency; }
    void SetDependency(CPidRecord* record) { m_dependency = record; }
    const std::string& GetVariable() const { return m_variable; }
    void SetVariable(const char* name) { m_variable = name ? name : ""; }
    // The acronym of the parameter the variable stands for.
    const std::string& GetSource() const { return m_source; }
    void SetSource(const char* acronym) { m_source = acronym ? acronym : ""; }
    const std::string& GetSourceType() const { return m_sourceType; }
    void SetSourceType(const char* type) { m_sourceType = type ? type : ""; }
    int32_t GetDepMaskByte() const { return m_depMaskByte; }
    void SetDepMaskByte(int32_t mask) { m_depMaskByte = mask; }
    bool GetDepSupport() const { return m_depSupport; }
    void SetDepSupport(bool support) { m_depSupport = support; }

private:
    CPidRecord* m_dependency = nullptr;
    std::string m_variable;
    std::string m_source;
    std::string m_sourceType;
    int32_t m_depMaskByte = 0;
    bool m_depSupport = false;
};
