/*
 * Evaluates a narrow form of XPath over a TinyXML document: "//" followed by child steps, each a
 * name with an optional [@name='value'] test, optionally ending in "/@name", or just "//@name".
 * The constructor parses the expression once into steps and an attribute name; if parsing fails,
 * the query is invalid and FindFirst finds nothing. FindFirst visits elements in document order
 * and checks each element's chain of parents against the steps, last step first. It returns the
 * first element that matches, or that element's attribute of the wanted name. XPathStringValue
 * joins the text found below a node.
 */
#include "xml/XPathQuery.h"

namespace {

bool IsNameStart(unsigned char c)
{
    // Bytes at or above 0x80 count as name characters, so UTF-8 names are taken whole without
    // being decoded.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// A small cursor over the expression text.
class CExpressionReader
{
public:
    explicit CExpressionReader(const std::string& text) : m_text(text) {}

    bool AtEnd() const { return m_pos == m_text.size(); }

    // Compares in place at the cursor; a literal longer than the text that remains simply fails,
    // and the cursor moves only on success.
    bool Take(const char* literal)
    {
        const std::string wanted(literal);
        if (m_text.compare(m_pos, wanted.size(), wanted) != 0)
            return false;
        m_pos += wanted.size();
        return true;
    }

    // The name is read greedily: in "a[@k='v']" it stops at '[', while ':', '-' and '.' stay
    // inside, so "x:y" is one name.
    bool TakeName(std::string& name)
    {
        if (AtEnd() || !IsNameStart(static_cast<unsigned char>(m_text[m_pos])))
            return false;
        const size_t start = m_pos;
        while (!AtEnd() && IsNameChar(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        name = m_text.substr(start, m_pos - start);
        return true;
    }

    // 'text' or "text"; XPath 1.0 literals have no escapes.
    bool TakeLiteral(std::string& value)
    {
        if (AtEnd() || (m_text[m_pos] != '\'' && m_text[m_pos] != '"'))
            return false;
        const char quote = m_text[m_pos];
        // The literal ends at the next quote of the same kind, so the other kind may appear
        // inside: the literal 'a"b' reads as a"b.
        const size_t close = m_text.find(quote, m_pos + 1);
        if (close == std::string::npos)
            return false;
        value = m_text.substr(m_pos + 1, close - m_pos - 1);
        m_pos = close + 1;
        return true;
    }

private:
    // Only a reference is kept, so the text must outlive the reader; Parse keeps the reader local
    // to its call.
    const std::string& m_text;
    size_t m_pos = 0;
};

// Walks in preorder without recursion: the first child, else the next sibling of the element or of
// its nearest ancestor that has one. Climbing ends at the document node, whose parent is null.
const TiXmlElement* NextInDocumentOrder(const TiXmlElement* element)
{
    if (const TiXmlElement* child = element->FirstChildElement())
        return child;
    for (const TiXmlNode* node = element; node; node = node->Parent()) {
        if (const TiXmlElement* sibling = node->NextSiblingElement())
            return sibling;
    }
    return nullptr;
}

// Only text and child elements add to the value, in document order; comments, declarations and
// other node kinds add nothing.
void AppendText(const TiXmlNode& node, std::string& out)
{
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlText* text = child->ToText())
            out += text->ValueStr();
        else if (child->ToElement())
            AppendText(*child, out);
    }
}

} // namespace

std::string XPathStringValue(const TiXmlNode& node)
{
    if (const TiXmlText* text = node.ToText())
        return text->ValueStr();
    std::string value;
    AppendText(node, value);
    return value;
}

CXPathQuery::CXPathQuery(const std::string& expression)
{
    // A parse that fails partway may already have pushed steps or read a name, so both are
    // emptied.
    m_valid = Parse(expression);
    if (!m_valid) {
        m_steps.clear();
        m_attribute.clear();
    }
}

bool CXPathQuery::Parse(const std::string& expression)
{
    CExpressionReader reader(expression);
    // Only descendant paths from the document are accepted; "a/b" or "/a" fail here.
    if (!reader.Take("//"))
        return false;
    // "//@name" has no steps, so every element passes PathEndsAt and the first element carrying
    // that attribute is found.
    if (reader.Take("@"))
        return reader.TakeName(m_attribute) && reader.AtEnd();

    do {
        if (reader.Take("@"))
            return reader.TakeName(m_attribute) && reader.AtEnd();
        Step step;
        if (!reader.TakeName(step.name))
            return false;
        // The only predicate form is [@name='value'] with no spaces, and each step has at most one
        // predicate.
        if (reader.Take("[")) {
            if (!reader.Take("@") || !reader.TakeName(step.conditionAttribute) || !reader.Take("=") ||
                !reader.TakeLiteral(step.conditionValue) || !reader.Take("]"))
                return false;
        }
        m_steps.push_back(step);
    } while (reader.Take("/"));
    // Anything left over, such as spaces or a second predicate, makes the whole expression
    // invalid.
    return reader.AtEnd();
}

bool CXPathQuery::StepMatches(const TiXmlElement& element, const Step& step) const
{
    if (element.ValueStr() != step.name)
        return false;
    if (step.conditionAttribute.empty())
        return true;
    const std::string* value = element.Attribute(step.conditionAttribute);
    return value && *value == step.conditionValue;
}

// With child steps only, an element is selected exactly when its chain of parents matches the
// steps backwards; the first step may stand anywhere below the document node.
bool CXPathQuery::PathEndsAt(const TiXmlElement& element) const
{
    const TiXmlElement* current = &element;
    // Steps are checked from the last to the first. With steps a, b, c, an element c under b under
    // a matches, but c under b under x does not. Ancestors above the first step are not checked,
    // which gives the leading "//".
    for (size_t i = m_steps.size(); i-- > 0;) {
        if (!current || !StepMatches(*current, m_steps[i]))
            return false;
        const TiXmlNode* parent = current->Parent();
        current = parent ? parent->ToElement() : nullptr;
    }
    return true;
}

CXPathQuery::Match CXPathQuery::FindFirst(const TiXmlDocument& document) const
{
    Match match;
    if (!m_valid)
        return match;
    // The first element in document order wins, even if it lies deeper than a later match.
    for (const TiXmlElement* element = document.FirstChildElement(); element; element = NextInDocumentOrder(element)) {
        if (!PathEndsAt(*element))
            continue;
        if (m_attribute.empty()) {
            match.element = element;
            return match;
        }
        for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
            // When an attribute is wanted, an element whose path matches but that lacks the
            // attribute is passed over, and the search goes on.
            if (attribute->NameTStr() == m_attribute) {
                match.attribute = attribute;
                return match;
            }
        }
    }
    return match;
}
