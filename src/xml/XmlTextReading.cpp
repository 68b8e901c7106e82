/*
 * Texts that IsUtf8 accepts are read by characters from the start; any other text is read byte by
 * byte, beginning after a leading UTF-8 mark if it has one.
 */
#include "xml/XmlTextReading.h"

#include "util/TextHelpers.h"

CXmlTextReading CXmlTextReading::Of(const std::string& text)
{
    if (IsUtf8(text))
        return CXmlTextReading(false, 0);
    static const char kUtf8Mark[] = "\xEF\xBB\xBF";
    return CXmlTextReading(true, text.compare(0, 3, kUtf8Mark) == 0 ? 3 : 0);
}
