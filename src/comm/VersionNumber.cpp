#include "comm/VersionNumber.h"

#include <climits>
#include <cstdlib>

namespace {

// The leading number of a part, as the C library reads it; 0 for anything else, and a number
// beyond an int's range is held at its end.
int LeadingNumber(const std::string& piece)
{
    const long value = std::strtol(piece.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

void CVersionNumber::Parse(const std::string& text)
{
    m_parts.fill(0);
    std::string version = text;
    if (version.find("Velmora Version") != std::string::npos)
        version = version.substr(version.rfind(' ') + 1);
    size_t start = 0;
    for (size_t part = 0; part < m_parts.size() && start <= version.size(); ++part) {
        const size_t dot = version.find('.', start);
        const size_t end = dot == std::string::npos ? version.size() : dot;
        m_parts[part] = LeadingNumber(version.substr(start, end - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
}
