#pragma once
// Attribute readers with fixed failure values; none throws or logs. A missing element reads
// like a missing attribute.
#include <string>

#include <tinyxml.h>

std::string GetAttributeString(const TiXmlElement* element, const char* name);
// The leading decimal number of the text; 0 when absent or not a number.
int GetAttributeInt(const TiXmlElement* element, const char* name);
// True only when the integer value is exactly 1.
bool GetAttributeBool(const TiXmlElement* element, const char* name);
// The leading number read in the C locale, narrowed to single precision; 0 when absent.
float GetAttributeFloat(const TiXmlElement* element, const char* name);
