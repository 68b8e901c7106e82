#include "comm/InstallerFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

} // namespace

CInstallerFolder::CInstallerFolder(std::string fileName) : m_fileName(std::move(fileName)) {}

CInstallerFolder::~CInstallerFolder()
{
    if (m_file >= 0)
        close(m_file);
    if (!m_folder.empty() && !m_keep) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

bool CInstallerFolder::Create(std::string& error)
{
    std::error_code failed;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(failed);
    if (failed) {
        error = "No temporary folder: " + failed.message();
        return false;
    }
    std::string pattern = (temporary / "velmora-update-XXXXXX").string();
    // mkdtemp makes the folder with mode 0700, under a name nobody could take before.
    if (!mkdtemp(pattern.data())) {
        error = SystemError("Cannot make a folder in " + temporary.string());
        return false;
    }
    m_folder = pattern;
    m_file = open(GetFilePath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_file < 0) {
        error = SystemError("Cannot make " + GetFilePath());
        return false;
    }
    return true;
}

bool CInstallerFolder::Write(const char* bytes, size_t n)
{
    while (n > 0 && m_file >= 0) {
        const ssize_t written = write(m_file, bytes, n);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        n -= static_cast<size_t>(written);
    }
    return m_file >= 0;
}

bool CInstallerFolder::Finish(std::string& error)
{
    if (m_file < 0) {
        error = "The installer's file is not open.";
        return false;
    }
    const int file = m_file;
    m_file = -1;
    if (close(file) != 0) {
        error = SystemError("Cannot write " + GetFilePath());
        return false;
    }
    return true;
}

bool CInstallerFolder::MakeExecutable(std::string& error)
{
    const int file = open(GetFilePath().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0 || fchmod(file, 0700) != 0) {
        error = SystemError("Cannot make " + GetFilePath() + " executable");
        if (file >= 0)
            close(file);
        return false;
    }
    close(file);
    return true;
}
