#include "comm/UpdateReply.h"

#include "xml/XmlDom.h"

#include <algorithm>
#include <strings.h>

namespace {

bool SameWithoutCase(const char* a, const std::string& b)
{
    return a && strcasecmp(a, b.c_str()) == 0;
}

std::string AttributeText(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "";
}

} // namespace

size_t CUpdateReply::Append(const char* bytes, size_t n)
{
    const size_t taken = std::min(n, kMaxBytes - m_bytes.size());
    m_bytes.append(bytes, taken);
    return taken;
}

std::string CUpdateReply::GetText() const
{
    return m_bytes.substr(0, m_bytes.find('\0'));
}

bool CUpdateReply::FindInstaller(const std::string& programName, Offer& offer) const
{
    const CXmlDom reply(GetText());
    const TiXmlElement* root = reply.RootElement();
    if (!root)
        return false;
    for (const TiXmlElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement()) {
        if (!SameWithoutCase(element->Value(), "update") ||
            strcasecmp(AttributeText(*element, "name").c_str(), programName.c_str()) != 0)
            continue;
        offer.installerUrl = AttributeText(*element, "url");
        offer.versionText = VersionTextOfUrl(offer.installerUrl);
        return true;
    }
    return false;
}

std::string CUpdateReply::VersionTextOfUrl(const std::string& url)
{
    const size_t underscore = url.rfind('_');
    const std::string tail = underscore == std::string::npos ? url : url.substr(underscore + 1);
    return tail.substr(0, tail.rfind('.'));
}
