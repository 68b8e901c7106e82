#pragma once
// The tuner's answer to "file_list_directory": how many logs it says it holds and their names
// (without extension), in the order it lists them. The names become file names on this
// computer, so a name that is not one plain file name of its own is left out.
#include <cstddef>
#include <string>
#include <vector>

class CLogFileList
{
public:
    // The longest name taken; the program adds ".LOG" to it.
    static const size_t kMaxNameLength = 128;

    // False when the reply holds no file list at all.
    bool Read(const std::string& reply);

    // The tool's own count; 0 when it gives none.
    int GetCount() const { return m_count; }
    const std::vector<std::string>& GetNames() const { return m_names; }
    // Names left out because they could name a file outside the folder they are saved in.
    int GetRefusedCount() const { return m_refused; }

    // A name that stays one file inside whatever folder it is put in: not empty, not "." or
    // "..", without a path separator or control character, and not too long.
    static bool IsSafeName(const std::string& name);

private:
    int m_count = 0;
    std::vector<std::string> m_names;
    int m_refused = 0;
};
