#include "util/AppFolders.h"

#include "util/RegularFile.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

CAppFolders g_AppFolders("Quorvex", "Velmora", false);

namespace {

const size_t kMaxUserDirsBytes = 64 * 1024;

bool EndsWithSlash(const std::string& path)
{
    return !path.empty() && path.back() == '/';
}

std::string WithSlash(std::string path)
{
    if (!path.empty() && !EndsWithSlash(path))
        path += '/';
    return path;
}

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A relative folder would follow the current folder, which start-up moves into "logs", so it
// counts as no folder.
std::string AbsoluteOrEmpty(const std::string& path)
{
    return !path.empty() && path.front() == '/' ? path : std::string();
}

// Creating a folder that exists is harmless; other errors are ignored as callers fall back.
void CreateFolder(const std::string& path)
{
    std::error_code ignored;
    fs::create_directory(path, ignored);
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: "$HOME/Documents" or an absolute path.
std::string DocumentsFolderFromUserDirs(const std::string& home)
{
    std::string configHome = EnvironmentValue("XDG_CONFIG_HOME");
    if (configHome.empty()) {
        if (home.empty())
            return std::string();
        configHome = home + "/.config";
    }
    // A few lines of settings; anything else (also a pipe) counts as no such file.
    CRegularFile file(configHome + "/user-dirs.dirs");
    std::string text;
    if (!file.IsOpen() || !file.ReadAll(kMaxUserDirsBytes, text))
        return std::string();
    std::istringstream lines(text);
    const std::string key = "XDG_DOCUMENTS_DIR=";
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        const std::string homePrefix = "$HOME";
        if (value.compare(0, homePrefix.size(), homePrefix) == 0) {
            if (home.empty())
                return std::string();
            value = home + value.substr(homePrefix.size());
        }
        return AbsoluteOrEmpty(value);
    }
    return std::string();
}

} // namespace

std::string FindDocumentsFolder()
{
    const std::string home = EnvironmentValue("HOME");
    std::string folder = AbsoluteOrEmpty(EnvironmentValue("XDG_DOCUMENTS_DIR"));
    if (folder.empty())
        folder = DocumentsFolderFromUserDirs(home);
    if (folder.empty() && !home.empty())
        folder = home + "/Documents";
    if (folder.empty())
        return std::string();

    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error))
        return std::string();
    return folder;
}

std::string AppendPath(std::string path, const std::string& file, const std::string& sub)
{
    path = WithSlash(path);
    if (!sub.empty()) {
        path += sub;
        CreateFolder(path);
        path = WithSlash(path);
    }
    if (!file.empty())
        path += file;
    return path;
}

CAppFolders::CAppFolders(std::string company, std::string program, bool noUserFolder)
    : m_noUserFolder(noUserFolder)
    , m_company(std::move(company))
    , m_program(std::move(program))
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (!error)
        m_startFolder = current.string();

    CreateFolder(GetDataPath("", ""));
    CreateFolder(GetAppPath("", ""));
}

std::string ProgramDataFolderFor(const std::string& exeFolder)
{
    const std::string folder = WithSlash(exeFolder);
    std::error_code error;
    if (fs::is_regular_file(folder + "velmora.keys", error))
        return folder;
    return WithSlash((fs::path(folder) / ".." / "share" / "velmora").lexically_normal().string());
}

std::string CAppFolders::GetDataPath(const std::string& file, const std::string& sub) const
{
    std::string path;
    if (!m_noUserFolder && GetUserPath(path, file, sub))
        return path;
    return GetStartFolderPath(file, sub);
}

bool CAppFolders::GetUserPath(std::string& out, const std::string& file, const std::string& sub) const
{
    const std::string documents = FindDocumentsFolder();
    if (documents.empty())
        return false;
    const std::string programFolder = WithSlash(documents) + m_program + "/";
    CreateFolder(programFolder);
    out = AppendPath(programFolder, file, sub);
    return true;
}

std::string CAppFolders::GetStartFolderPath(const std::string& file, const std::string& sub) const
{
    return AppendPath(m_startFolder, file, sub);
}

std::string CAppFolders::GetAppPath(const std::string& file, const std::string& sub) const
{
    return GetStartFolderPath(file, sub);
}

std::string CAppFolders::ChangeFolder(const std::string& path) const
{
    const bool absolute = !path.empty() && path.front() == '/';
    const std::string folder = absolute ? path : GetDataPath("", path);
    if (chdir(folder.c_str()) != 0) {
        // The program works with absolute paths; a failed change is harmless.
    }
    return folder;
}

const std::string& CAppFolders::SetLastFolder(const std::string& fullPath)
{
    const size_t lastSlash = fullPath.rfind('/');
    if (lastSlash != std::string::npos)
        m_lastFolder = fullPath.substr(0, lastSlash + 1);
    return m_lastFolder;
}

std::string CAppFolders::GetExeFolder() const
{
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return std::string();
    return WithSlash(exe.parent_path().string());
}

std::string CAppFolders::GetProgramDataFolder() const
{
    return ProgramDataFolderFor(GetExeFolder());
}
