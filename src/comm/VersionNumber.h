#pragma once
// A program version of four numbers, as the program's own version text ("Velmora Version
// 3.4.4.28") and the name of an offered installer carry it. The update check offers an
// installer only when its version is newer than the running one.
#include <array>
#include <string>

class CVersionNumber
{
public:
    explicit CVersionNumber(const std::string& text) { Parse(text); }

    // Up to four numbers separated by "."; of a text naming the program ("Velmora Version
    // 3.4.4.28") only the last word counts. A part that is missing or does not begin with a
    // number is 0, and a fifth part and beyond are ignored.
    void Parse(const std::string& text);

    int GetPart(size_t index) const { return index < m_parts.size() ? m_parts[index] : 0; }

    bool operator==(const CVersionNumber& other) const { return m_parts == other.m_parts; }
    bool operator!=(const CVersionNumber& other) const { return m_parts != other.m_parts; }
    // Newer: the first part from the left that differs is larger, so 3.4.5.0 is newer than
    // 3.4.4.28.
    bool operator>(const CVersionNumber& other) const { return m_parts > other.m_parts; }

private:
    std::array<int, 4> m_parts{};
};
