#include "app/DashboardFile.h"

#include "util/FileException.h"
#include "util/OutputFile.h"
#include "xml/XmlDom.h"

#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

const size_t kWriteBuffer = 64 * 1024;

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

CXmlInputCheck::Limits CDashboardFile::GetXmlLimits()
{
    CXmlInputCheck::Limits limits;
    limits.maxAttributes = kMaxAttributes;
    limits.maxNodes = kMaxNodes;
    return limits;
}

bool CDashboardFile::Parse(const std::string& text, CXmlDom& dom, std::string& error)
{
    const CXmlInputCheck::Limits limits = GetXmlLimits();
    const CXmlInputCheck::Verdict verdict = CXmlInputCheck::Check(text, limits);
    if (verdict != CXmlInputCheck::Verdict::Safe) {
        error = "not a dashboard: " + CXmlInputCheck::Describe(verdict, limits) + ".";
        return false;
    }
    if (!dom.SetXml(text, limits) || !dom.RootElement()) {
        error = "not a dashboard: no readable XML (" + DescribeParseError(dom) + ").";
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
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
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
