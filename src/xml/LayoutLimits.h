#pragma once
// What a dashboard layout ("log_layout") may hold, in a dashboard file and in a saved log
// alike, before TinyXML parses it. No layout the program writes comes near these: an element of
// it has at most 6 attributes, and a layout of all the tabs and parameters the program may show
// has about 20,000 elements and attributes. TinyXML takes time with the square of an element's
// attributes and a node of about a hundred bytes for each element, attribute, text, comment or
// other piece of markup, so a layout beyond them is refused unread.
#include "xml/XmlInputCheck.h"

#include <cstddef>

constexpr int kMaxLayoutAttributes = 64;
constexpr size_t kMaxLayoutNodes = size_t(1) << 17;

inline CXmlInputCheck::Limits LayoutXmlLimits()
{
    CXmlInputCheck::Limits limits;
    limits.maxAttributes = kMaxLayoutAttributes;
    limits.maxNodes = kMaxLayoutNodes;
    return limits;
}
