#include "comm/LogFileList.h"

#include "util/EventLog.h"
#include "xml/XmlDom.h"

#include <tinyxml.h>

bool CLogFileList::Read(const std::string& reply)
{
    m_count = 0;
    m_names.clear();
    m_refused = 0;
    CXmlDom document;
    if (!document.SetXml(reply))
        return false;
    const TiXmlNode* node = document.XPathNode("//file_list");
    const TiXmlElement* list = node ? node->ToElement() : nullptr;
    if (!list)
        return false;
    int count = 0;
    if (list->QueryIntAttribute("count", &count) == TIXML_SUCCESS && count > 0)
        m_count = count;
    for (const TiXmlElement* file = list->FirstChildElement("file"); file; file = file->NextSiblingElement("file")) {
        const char* name = file->Attribute("name");
        if (name && IsSafeName(name)) {
            m_names.emplace_back(name);
        } else {
            ++m_refused;
            g_EventLog.Error(VLOG_PLACE, "CLogFileList::Read", "A log name of the tool was refused.");
        }
    }
    return true;
}

bool CLogFileList::IsSafeName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..")
        return false;
    for (const char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}
