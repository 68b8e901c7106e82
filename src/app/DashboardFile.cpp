#include "app/DashboardFile.h"

#include "util/FileException.h"
#include "util/OutputFile.h"
#include "views/StoredText.h"
#include "xml/XmlDom.h"

#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

const size_t kWriteBuffer = 64 * 1024;

// The layout's texts keep the bytes they were read with (StoredText.h), ISO-8859-1 ones too.
// TinyXML reads a text declared UTF-8 a character at a time, so a byte above 127 that is no
// UTF-8 would take the quote behind it along: such a layout is declared ISO-8859-1, which
// TinyXML reads byte for byte.
const char* DeclaredEncoding(const TiXmlElement& layout)
{
    TiXmlPrinter printer;
    layout.Accept(&printer);
    const CStoredText text(std::string(printer.CStr(), printer.Size()));
    return text.GetEncoding() == CStoredText::Encoding::Utf8 ? "UTF-8" : "ISO-8859-1";
}

} // namespace

bool CDashboardFile::Load(const std::string& path, CXmlDom& dom, std::string& error)
{
    std::error_code code;
    // A pipe or a device could block the reading or never end: only plain files are read.
    if (!fs::is_regular_file(path, code)) {
        error = path + " is not a dashboard file.";
        return false;
    }
    const uintmax_t size = fs::file_size(path, code);
    if (code || size > kMaxBytes) {
        error = path + " is too large for a dashboard file.";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::string text;
    text.reserve(static_cast<size_t>(size));
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) {
        error = path + " could not be read.";
        return false;
    }
    if (text.size() > kMaxBytes) {
        error = path + " is too large for a dashboard file.";
        return false;
    }
    if (!Parse(text, dom, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool CDashboardFile::Parse(const std::string& text, CXmlDom& dom, std::string& error)
{
    if (!dom.SetXml(text) || !dom.RootElement()) {
        error = "not a dashboard (no readable XML).";
        return false;
    }
    return true;
}

bool CDashboardFile::Save(const std::string& path, const TiXmlElement& layout, std::string& error)
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", DeclaredEncoding(layout), ""));
    document.InsertEndChild(layout);
    TiXmlPrinter printer;
    document.Accept(&printer);
    try {
        COutputFile file(path, kWriteBuffer);
        file.Write(printer.CStr(), printer.Size());
        file.Commit();
    } catch (const CFileException& failure) {
        error = failure.what();
        return false;
    }
    return true;
}
