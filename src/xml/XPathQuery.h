#pragma once
// The small path language the program's XML queries use, evaluated over TinyXML:
//   //name   //a/b   //a/@attr   //@attr   //a[@name='literal']   //a[@name='x']/@attr
// "//" starts at the document node, so the root element matches too. The answer is the first
// match in document order. Any other expression is invalid and selects nothing.
#include <string>
#include <vector>

#include <tinyxml.h>

class CXPathQuery
{
public:
    explicit CXPathQuery(const std::string& expression);

    bool IsValid() const { return m_valid; }

    // The first selected element or attribute in document order; both null when nothing is
    // selected. Exactly one is set otherwise, depending on whether the path ends in "@attr".
    struct Match
    {
        const TiXmlElement* element = nullptr;
        const TiXmlAttribute* attribute = nullptr;
        bool Found() const { return element || attribute; }
    };
    Match FindFirst(const TiXmlDocument& document) const;

private:
    struct Step
    {
        std::string name;
        std::string conditionAttribute; // empty when the step has no [@attr='value']
        std::string conditionValue;
    };

    bool Parse(const std::string& expression);
    bool StepMatches(const TiXmlElement& element, const Step& step) const;
    bool PathEndsAt(const TiXmlElement& element) const;

    bool m_valid = false;
    std::vector<Step> m_steps;
    std::string m_attribute; // the final "@attr", empty when the path selects elements
};

// The XPath string value of a node: the concatenated text of all its descendants.
std::string XPathStringValue(const TiXmlNode& node);
