#include "xml/XmlAttributes.h"

#include "util/TextHelpers.h"

std::string GetAttributeString(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? std::string(value) : std::string();
}

int GetAttributeInt(const TiXmlElement* element, const char* name)
{
    int value = 0;
    if (!element || element->QueryIntAttribute(name, &value) != TIXML_SUCCESS)
        return 0;
    return value;
}

bool GetAttributeBool(const TiXmlElement* element, const char* name)
{
    return GetAttributeInt(element, name) == 1;
}

float GetAttributeFloat(const TiXmlElement* element, const char* name)
{
    // TinyXML's own double reader follows the user's locale; files must not.
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? static_cast<float>(ParseLeadingDouble(value)) : 0.0f;
}
