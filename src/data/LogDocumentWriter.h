#pragma once
// Writes the text of a log document: the root "log_document" with the tool's and the vehicle's
// identity, the log's "log_data" and the dashboard, in the text a TinyXML tree of the whole
// document gives (its root element alone), without making an element of each sample.
#include "util/SlicedText.h"

#include <cstddef>
#include <string>

class CLogData;
class IProgress;
class TiXmlElement;

class CLogDocumentWriter
{
public:
    // Replaces out by the document; absent elements are left out. The progress counts the
    // samples written.
    static void Write(std::string& out, const TiXmlElement* toolInfo, const TiXmlElement* vehicleInfo,
                      const CLogData& log, const TiXmlElement* layout, IProgress* progress);
    // The same text handed to the receiver a slice at a time as it is written, so that it is
    // never held whole.
    static void Write(const CSlicedText::Receiver& receiver, const TiXmlElement* toolInfo,
                      const TiXmlElement* vehicleInfo, const CLogData& log, const TiXmlElement* layout,
                      IProgress* progress);
};
