#include "util/KeyFile.h"

#include "util/RegularFile.h"
#include "util/TextHelpers.h"

#include <cctype>
#include <sstream>

namespace {

// A few secrets as text: anything much longer is no key file.
const size_t kMaxBytes = 64 * 1024;

bool IsEntryName(const std::string& name)
{
    if (name.empty())
        return false;
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

// False when the text is not an even number of hexadecimal digits.
bool DecodeHex(const std::string& text, std::vector<uint8_t>& bytes)
{
    if (text.empty() || text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

} // namespace

bool CKeyFile::Load(const std::string& path)
{
    m_lastError.clear();
    m_entries.clear();
    m_path = path;

    CRegularFile file(path);
    std::string text;
    if (!file.IsOpen() || !file.ReadAll(kMaxBytes, text))
        return SetError("Key file " + path + " cannot be read: " + file.GetError());
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        if (!ParseLine(line, ++lineNumber)) {
            m_entries.clear();
            return false;
        }
    }
    return true;
}

bool CKeyFile::ParseLine(const std::string& line, int lineNumber)
{
    const std::string text = TrimWhiteSpace(line);
    if (text.empty() || text[0] == '#')
        return true;

    const std::string place = "Key file " + m_path + ", line " + std::to_string(lineNumber) + ": ";
    const size_t equals = text.find('=');
    const std::string name = equals == std::string::npos ? std::string() : TrimWhiteSpace(text.substr(0, equals));
    if (!IsEntryName(name))
        return SetError(place + "expected \"name = hexadecimal digits\".");
    std::vector<uint8_t> bytes;
    if (!DecodeHex(TrimWhiteSpace(text.substr(equals + 1)), bytes))
        return SetError(place + "the value of \"" + name + "\" is not an even number of hexadecimal digits.");
    if (!m_entries.emplace(name, std::move(bytes)).second)
        return SetError(place + "the entry \"" + name + "\" appears a second time.");
    return true;
}

bool CKeyFile::GetBytes(const std::string& name, size_t expectedLength, std::vector<uint8_t>& out)
{
    m_lastError.clear();
    const auto entry = m_entries.find(name);
    if (entry == m_entries.end())
        return SetError("Key file " + m_path + " has no entry \"" + name + "\".");
    if (entry->second.size() != expectedLength) {
        return SetError("Key file " + m_path + ": the entry \"" + name + "\" must hold " +
                        std::to_string(expectedLength) + " bytes.");
    }
    out = entry->second;
    return true;
}

bool CKeyFile::SetError(std::string text)
{
    m_lastError = std::move(text);
    return false;
}
