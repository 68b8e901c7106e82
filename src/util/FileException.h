#pragma once
// A file that cannot be opened, read, written, positioned or replaced. The text names the
// operation, the path and the system's reason, or says what is wrong with the file.
#include <stdexcept>
#include <string>
#include <system_error>

class CFileException : public std::runtime_error
{
public:
    CFileException(const std::string& operation, const std::string& path, int systemError)
        : std::runtime_error(operation + " " + path + ": " + SystemText(systemError))
        , m_path(path)
        , m_systemError(systemError)
    {
    }

    // A failure the system did not report, told by the text, which names the path.
    CFileException(const std::string& text, const std::string& path)
        : std::runtime_error(text)
        , m_path(path)
        , m_systemError(0)
    {
    }

    const std::string& GetPath() const { return m_path; }
    int GetSystemError() const { return m_systemError; }

private:
    static std::string SystemText(int systemError) { return std::system_category().message(systemError); }

    std::string m_path;
    int m_systemError;
};
