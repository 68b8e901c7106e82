#include "data/PidRecordKey.h"

#include "data/TextCompare.h"

bool CPidRecordKey::operator<(const CPidRecordKey& other) const
{
    if (m_address != other.m_address)
        return m_address < other.m_address;
    const int module = CompareNoCase(m_module, other.m_module);
    if (module != 0)
        return module < 0;
    return CompareNoCase(m_setName, other.m_setName) < 0;
}

bool CPidRecordKey::Matches(const CPidRecordKey& wanted) const
{
    if (m_address != wanted.m_address || !EqualsNoCase(m_module, wanted.m_module))
        return false;
    return !wanted.HasSetName() || EqualsNoCase(m_setName, wanted.m_setName);
}
