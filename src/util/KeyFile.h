#pragma once
// The program's key file: named secrets written as hexadecimal text, one "name = hexdigits"
// per line; blank lines and lines whose first visible character is "#" are ignored.
// Error texts name the file, the line or the entry, never a value.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CKeyFile
{
public:
    // Reads and checks the whole file; false with the last error when it is missing or malformed.
    bool Load(const std::string& path);

    // The bytes of one entry, which must hold exactly expectedLength bytes.
    bool GetBytes(const std::string& name, size_t expectedLength, std::vector<uint8_t>& out);

    const std::string& GetLastError() const { return m_lastError; }

private:
    bool ParseLine(const std::string& line, int lineNumber);
    bool SetError(std::string text);

    std::string m_path;
    std::map<std::string, std::vector<uint8_t>> m_entries;
    std::string m_lastError;
};
