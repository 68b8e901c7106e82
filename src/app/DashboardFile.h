#pragma once
// A dashboard file: the dashboard container's "log_layout" element as plain XML text. It is
// read with a bound on its size and written under a temporary name first, so that a failed
// save keeps the dashboard that was there whole.
#include "xml/LayoutLimits.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CXmlDom;
class TiXmlElement;

class CDashboardFile
{
public:
    // No dashboard the program writes comes near this; a larger file is refused unread.
    static constexpr size_t kMaxBytes = 8u << 20;
    static bool FitsInAFile(uint64_t bytes) { return bytes <= kMaxBytes; }
    // Nor near the bounds of any layout (xml/LayoutLimits.h): a file beyond them is refused
    // before it is parsed.
    static constexpr int kMaxAttributes = kMaxLayoutAttributes;
    static constexpr size_t kMaxNodes = kMaxLayoutNodes;
    static CXmlInputCheck::Limits GetXmlLimits() { return LayoutXmlLimits(); }

    // The file's text parsed into dom; false, with the reason in error, for a file that is
    // missing, no plain file, larger than kMaxBytes, beyond the limits above, or no XML with a
    // root element.
    static bool Load(const std::string& path, CXmlDom& dom, std::string& error);
    // The same for text already read.
    static bool Parse(const std::string& text, CXmlDom& dom, std::string& error);
    // Writes the layout as the file's root element; false, with the reason in error, when the
    // file could not be written, which leaves the previous file as it was. A layout whose text
    // Load would refuse (too large, beyond the limits above) is not written at all.
    static bool Save(const std::string& path, const TiXmlElement& layout, std::string& error);

    // Whether Load would read the text; refusal says why not.
    static bool IsReadable(const std::string& text, std::string& refusal);

private:
    // What TinyXML found wrong, and where.
    static std::string DescribeParseError(const CXmlDom& dom);
};
