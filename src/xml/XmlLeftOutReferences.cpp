#include "xml/XmlLeftOutReferences.h"

#include "util/EventLog.h"

namespace {

thread_local CXmlLeftOutReferences* t_gathering = nullptr;

} // namespace

CXmlLeftOutReferences::CXmlLeftOutReferences() : m_outer(t_gathering)
{
    t_gathering = this;
}

CXmlLeftOutReferences::~CXmlLeftOutReferences()
{
    t_gathering = m_outer;
}

void CXmlLeftOutReferences::Report()
{
    if (m_count != 0)
        Write(m_count, m_first, m_line);
    m_count = 0;
    m_first.clear();
}

void CXmlLeftOutReferences::Tell(size_t count, const std::string& first, int line)
{
    CXmlLeftOutReferences* const gathering = t_gathering;
    if (!gathering) {
        Write(count, first, line);
        return;
    }
    if (count == 0)
        return;
    if (gathering->m_count == 0) {
        gathering->m_first = first;
        gathering->m_line = gathering->m_firstLine + line - 1;
    }
    gathering->m_count += count;
}

void CXmlLeftOutReferences::Write(size_t count, const std::string& first, int line)
{
    if (count == 0)
        return;
    const std::string where = "\"" + first + "\" at line " + std::to_string(line);
    g_EventLog.Warning(VLOG_PLACE, "CXmlReferenceMend",
                       count == 1 ? "The character reference " + where +
                                        " names no character a text can hold; it is left out of its text."
                                  : std::to_string(count) +
                                        " character references name no character a text can hold; they are left "
                                        "out of their texts. The first is " +
                                        where + ".");
}
