#include "xml/XmlLeftOutReferences.h"

#include "util/EventLog.h"

#include <algorithm>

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

// A reference may run over megabytes of digits, and between its "&#x" and its last 'x' over any
// bytes at all: the line shows its start with its bytes as they stand, a quote among them too.
// The event log's file escapes what may not stand in a line (FileEventTarget.cpp), once: escaped
// here as well, such a byte would show escaped twice.
void CXmlLeftOutReferences::TellOfText(const std::string& text, size_t count, size_t begin, size_t end)
{
    if (count == 0)
        return;
    constexpr size_t kShownBytes = 24;
    const size_t shownEnd = std::min(end, begin + kShownBytes);
    std::string shown = text.substr(begin, shownEnd - begin);
    if (shownEnd < end)
        shown += "...";
    const auto start = text.begin();
    Tell(count, shown, 1 + static_cast<int>(std::count(start, start + static_cast<std::ptrdiff_t>(begin), '\n')));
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
