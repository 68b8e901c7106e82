#include "xml/XmlDom.h"

#include "util/EventLog.h"
#include "util/TextHelpers.h"
#include "xml/XPathQuery.h"
#include "xml/XmlInputCheck.h"
#include "xml/XmlReferenceMend.h"
#include "xml/XmlTextReading.h"

#include <cstdlib>
#include <vector>

namespace {

// Whether the query selects anything, and the XPath string value of what it selects.
bool SelectString(const CXmlDom& dom, const std::string& expr, std::string& value)
{
    const CXPathQuery::Match match = CXPathQuery(expr).FindFirst(dom);
    if (match.attribute)
        value = match.attribute->ValueStr();
    else if (match.element)
        value = XPathStringValue(*match.element);
    return match.Found();
}

} // namespace

std::string NodeToString(const TiXmlNode* node)
{
    std::string text;
    if (node)
        text << *node;
    return text;
}

size_t CountXmlNodes(const TiXmlNode& tree)
{
    size_t count = 0;
    // In document order, without recursion.
    for (const TiXmlNode* node = &tree; node;) {
        ++count;
        if (const TiXmlElement* element = node->ToElement()) {
            for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
                ++count;
        }
        if (node->FirstChild()) {
            node = node->FirstChild();
            continue;
        }
        while (node != &tree && !node->NextSibling())
            node = node->Parent();
        node = node == &tree ? nullptr : node->NextSibling();
    }
    return count;
}

CXmlDom::CXmlDom(const std::string& text)
{
    Read(text, CXmlInputCheck::Limits());
}

// TinyXML unlinks a node only to delete it. Its links are protected members of TiXmlNode, which
// this class may name, and so reach on any node through pointers to them.
std::unique_ptr<TiXmlElement> CXmlDom::TakeRootElement()
{
    TiXmlElement* const root = RootElement();
    if (!root)
        return nullptr;
    TiXmlNode* TiXmlNode::*const parentLink = &CXmlDom::parent;
    TiXmlNode* TiXmlNode::*const prevLink = &CXmlDom::prev;
    TiXmlNode* TiXmlNode::*const nextLink = &CXmlDom::next;
    TiXmlNode* const before = root->*prevLink;
    TiXmlNode* const after = root->*nextLink;
    if (before)
        before->*nextLink = after;
    else
        firstChild = after;
    if (after)
        after->*prevLink = before;
    else
        lastChild = before;
    root->*parentLink = nullptr;
    root->*prevLink = nullptr;
    root->*nextLink = nullptr;
    return std::unique_ptr<TiXmlElement>(root);
}

bool CXmlDom::SetXml(const std::string& text)
{
    return SetXml(text, CXmlInputCheck::Limits());
}

bool CXmlDom::SetXml(const std::string& text, const CXmlInputCheck::Limits& limits)
{
    const CXmlInputCheck::Verdict verdict = Read(text, limits);
    if (verdict != CXmlInputCheck::Verdict::Safe) {
        g_EventLog.Error(VLOG_PLACE, "CXmlDom::SetXml", CXmlInputCheck::Describe(verdict, limits));
        return false;
    }
    if (Error()) {
        g_EventLog.Error(VLOG_PLACE, "CXmlDom::SetXml", ErrorDesc());
        return false;
    }
    return true;
}

// The check and the parser read the text the same way (XmlTextReading.h). Text the check
// refuses never reaches the parser; the document stays empty and reports an error of TinyXML's
// own kind, so callers that test Error() see it.
CXmlInputCheck::Verdict CXmlDom::Read(const std::string& text, const CXmlInputCheck::Limits& limits)
{
    Clear();
    const CXmlTextReading reading = CXmlTextReading::Of(text);
    std::vector<CXmlReferenceRun> referenceRuns;
    const CXmlInputCheck::Verdict verdict = CXmlInputCheck::Check(text, limits, reading, &referenceRuns);
    if (verdict != CXmlInputCheck::Verdict::Safe)
        return Refuse(verdict);
    if (referenceRuns.empty()) {
        Parse(text.c_str() + reading.GetStart(), nullptr, reading.GetEncoding());
        return verdict;
    }
    // The mend forms no markup the text did not hold; still, what the parser is handed is always
    // a text whose bounds were checked.
    const std::string mended = CXmlReferenceMend::Apply(text, referenceRuns);
    const CXmlInputCheck::Verdict mendedVerdict = CXmlInputCheck::Check(mended, limits, reading, nullptr);
    if (mendedVerdict != CXmlInputCheck::Verdict::Safe)
        return Refuse(mendedVerdict);
    Parse(mended.c_str() + reading.GetStart(), nullptr, reading.GetEncoding());
    return verdict;
}

CXmlInputCheck::Verdict CXmlDom::Refuse(CXmlInputCheck::Verdict verdict)
{
    ClearError();
    SetError(verdict == CXmlInputCheck::Verdict::ReadsPastEnd ? TIXML_ERROR_EMBEDDED_NULL : TIXML_ERROR_PARSING_ELEMENT,
             nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
    return verdict;
}

std::string CXmlDom::GetXml() const
{
    return NodeToString(this);
}

void CXmlDom::GetRootXml(std::string& out) const
{
    out.clear();
    if (const TiXmlElement* root = RootElement())
        out = NodeToString(root);
}

bool CXmlDom::HasRootElement() const
{
    const TiXmlElement* root = RootElement();
    return root && !root->ValueStr().empty();
}

const TiXmlNode* CXmlDom::XPathNode(const std::string& expr) const
{
    // Attributes are not TinyXML nodes; a query for one selects no node.
    return CXPathQuery(expr).FindFirst(*this).element;
}

TiXmlNode* CXmlDom::XPathNode(const std::string& expr)
{
    return const_cast<TiXmlNode*>(static_cast<const CXmlDom*>(this)->XPathNode(expr));
}

std::string CXmlDom::XPathString(const std::string& expr) const
{
    std::string value;
    SelectString(*this, expr, value);
    return value;
}

double CXmlDom::XPathDouble(const std::string& expr) const
{
    std::string value;
    if (!SelectString(*this, expr, value))
        return 0.0;
    return ParseLeadingDouble(value.c_str());
}

bool CXmlDom::XPathBool(const std::string& expr) const
{
    return CXPathQuery(expr).FindFirst(*this).Found();
}

int CXmlDom::XPathInt(const std::string& expr) const
{
    return std::atoi(XPathString(expr).c_str());
}

int64_t CXmlDom::XPathDecimal64(const std::string& expr) const
{
    const std::string value = XPathString(expr);
    return value.empty() ? 0 : ParseDecimal64(value);
}

uint64_t CXmlDom::XPathHex64(const std::string& expr) const
{
    const std::string value = XPathString(expr);
    return value.empty() ? 0 : ParseHex64(value);
}

int64_t CXmlDom::XPathAutoBase64(const std::string& expr) const
{
    const std::string value = XPathString(expr);
    return value.empty() ? 0 : ParseAutoBase64(value);
}
