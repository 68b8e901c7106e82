#pragma once
// Every XML text of the program passes through CXmlDom: log documents, dashboards, vehicle
// files, the tuner's replies and the requests sent to it. It is TinyXML's document with
// error logging on parse, path queries from the document node and compact text output.
// No query throws or logs: each returns a fixed failure value instead.
#include "xml/XmlInputCheck.h"

#include <cstdint>
#include <memory>
#include <string>

#include <tinyxml.h>

class CXmlDom : public TiXmlDocument
{
public:
    CXmlDom() = default;
    // Parses text without reporting errors; callers that need certainty use SetXml or Error().
    // Text nested too deeply for the parser is refused (XmlInputCheck.h). Character references
    // are read as the characters they name, whichever way the text is read (XmlReferenceMend.h).
    explicit CXmlDom(const std::string& text);
    explicit CXmlDom(const char* text) : CXmlDom(std::string(text ? text : "")) {}
    explicit CXmlDom(const TiXmlDocument& other) : TiXmlDocument(other) {}
    CXmlDom(const CXmlDom& other) = default;
    CXmlDom& operator=(const CXmlDom& other) = default;
    ~CXmlDom() override = default;

    // Replaces the content by text; a parse error or refused text is logged and answers false.
    bool SetXml(const std::string& text);
    // The same for a kind of document with limits of its own.
    bool SetXml(const std::string& text, const CXmlInputCheck::Limits& limits);
    // Replaces the content by text without logging: the check's verdict, Safe when the parser
    // got the text (Error() then tells whether it read it).
    CXmlInputCheck::Verdict Read(const std::string& text, const CXmlInputCheck::Limits& limits);
    // The whole document, declaration included, as compact text.
    std::string GetXml() const;
    // The root element alone as compact text; out stays empty without a root element.
    void GetRootXml(std::string& out) const;
    bool HasRootElement() const;
    // The root element, taken out of the document without a copy; none without one.
    std::unique_ptr<TiXmlElement> TakeRootElement();

    TiXmlNode* XPathNode(const std::string& expr);
    const TiXmlNode* XPathNode(const std::string& expr) const;
    std::string XPathString(const std::string& expr) const;
    double XPathDouble(const std::string& expr) const;
    bool XPathBool(const std::string& expr) const;
    int XPathInt(const std::string& expr) const;
    int64_t XPathDecimal64(const std::string& expr) const;
    uint64_t XPathHex64(const std::string& expr) const;
    int64_t XPathAutoBase64(const std::string& expr) const;

private:
    // Leaves the document empty with an error of TinyXML's own kind; answers the verdict.
    CXmlInputCheck::Verdict Refuse(CXmlInputCheck::Verdict verdict);
};

// Any node with its descendants as compact XML text.
std::string NodeToString(const TiXmlNode* node);
// The nodes of a tree as the check counts them (XmlInputCheck.h): the node, each node below it
// and every attribute of the elements among them.
size_t CountXmlNodes(const TiXmlNode& tree);
