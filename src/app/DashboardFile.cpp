#include "app/DashboardFile.h"

#include "util/FileException.h"
#include "util/OutputFile.h"
#include "util/RegularFile.h"
#include "xml/XmlDom.h"
#include "xml/XmlFilePrinter.h"

#include <tinyxml.h>

namespace {

const size_t kWriteBuffer = 64 * 1024;

// The layout's texts keep the bytes they were read with (StoredText.h), ISO-8859-1 ones too:
// such a layout is declared ISO-8859-1, and its UTF-8 texts are written as their characters
// (XmlFilePrinter.h).
const char* DeclaredEncoding(CXmlFilePrinter::Encoding encoding)
{
    return encoding == CXmlFilePrinter::Encoding::Utf8 ? "UTF-8" : "ISO-8859-1";
}

} // namespace

bool CDashboardFile::Load(const std::string& path, CXmlDom& dom, std::string& error)
{
    // A pipe or a device could block the reading or never end: only regular files are read.
    CRegularFile file(path);
    if (!file.IsOpen()) {
        error = file.GetError();
        return false;
    }
    if (!FitsInAFile(file.GetSize())) {
        error = path + " is too large for a dashboard file.";
        return false;
    }
    std::string text;
    if (!file.ReadAll(kMaxBytes, text)) {
        error = path + " could not be read.";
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
    const CXmlInputCheck::Limits limits = GetXmlLimits();
    const CXmlInputCheck::Verdict verdict = dom.Read(text, limits);
    if (verdict != CXmlInputCheck::Verdict::Safe) {
        error = "not a dashboard: " + CXmlInputCheck::Describe(verdict, limits) + ".";
        return false;
    }
    if (dom.Error() || !dom.RootElement()) {
        error = "not a dashboard: no readable XML (" + DescribeParseError(dom) + ").";
        return false;
    }
    return true;
}

bool CDashboardFile::IsReadable(const std::string& text, std::string& refusal)
{
    if (!FitsInAFile(text.size())) {
        refusal = "its text would take " + std::to_string(text.size()) + " bytes, more than the " +
                  std::to_string(kMaxBytes) + " a dashboard file may hold.";
        return false;
    }
    CXmlDom dom;
    std::string error;
    if (!Parse(text, dom, error)) {
        if (!error.empty() && error.back() == '.')
            error.pop_back();
        refusal = "the program would refuse to open it (" + error + ").";
        return false;
    }
    return true;
}

std::string CDashboardFile::DescribeParseError(const CXmlDom& dom)
{
    if (!dom.Error())
        return "no root element";
    std::string text = dom.ErrorDesc();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    if (dom.ErrorRow() > 0)
        text += " at line " + std::to_string(dom.ErrorRow()) + ", column " + std::to_string(dom.ErrorCol());
    return text;
}

bool CDashboardFile::Save(const std::string& path, const TiXmlElement& layout, std::string& error)
{
    const CXmlFilePrinter::Encoding encoding = CXmlFilePrinter::EncodingFor(layout);
    const TiXmlDeclaration declaration("1.0", DeclaredEncoding(encoding), "");
    CXmlFilePrinter printer(encoding);
    declaration.Accept(&printer);
    layout.Accept(&printer);
    // Written as references and entities, a text may grow four to six times over: what the
    // program saves must be what it opens, so a text Load would refuse is not written at all.
    std::string refusal;
    if (!IsReadable(printer.GetText(), refusal)) {
        error = path + " is not saved: " + refusal + " Nothing was written.";
        return false;
    }
    try {
        COutputFile file(path, kWriteBuffer);
        file.Write(printer.GetText());
        file.Commit();
    } catch (const CFileException& failure) {
        error = failure.what();
        return false;
    }
    return true;
}
