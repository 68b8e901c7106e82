#pragma once
// Where the program's files go. User data (logs, dashboards, vehicle files, the event log,
// downloads) lives in the folder "Velmora" inside the user's documents folder; when no
// documents folder can be found it falls back to the folder that was current at start-up.
// Folder paths use "/" and end with "/" unless they are empty.
#include <string>

class CAppFolders
{
public:
    CAppFolders(std::string company, std::string program, bool noUserFolder);

    // file in the sub-folder sub of the data folder; sub is created on demand.
    std::string GetDataPath(const std::string& file, const std::string& sub) const;
    // The same under <documents>/<program>/; false when there is no documents folder.
    bool GetUserPath(std::string& out, const std::string& file, const std::string& sub) const;
    std::string GetStartFolderPath(const std::string& file, const std::string& sub) const;
    std::string GetAppPath(const std::string& file, const std::string& sub) const;

    // A relative path names a sub-folder of the data folder; an absolute one is used as it
    // stands. Makes the folder current and returns it.
    std::string ChangeFolder(const std::string& path) const;

    // The folder of the last file chosen in a file dialog.
    const std::string& GetLastFolder() const { return m_lastFolder; }
    const std::string& SetLastFolder(const std::string& fullPath);

    // The executable's folder, ending in "/"; empty when it cannot be read.
    std::string GetExeFolder() const;
    // The folder of the program's own data files (key file, parameter database, samples),
    // ending in "/": see ProgramDataFolderFor.
    std::string GetProgramDataFolder() const;

    const std::string& GetCompany() const { return m_company; }
    const std::string& GetProgram() const { return m_program; }

private:
    bool m_noUserFolder;
    std::string m_startFolder;
    std::string m_company;
    std::string m_program;
    std::string m_lastFolder;
};

// path + "/" + sub + "/" + file; creates the last level, sub, when it is given.
std::string AppendPath(std::string path, const std::string& file, const std::string& sub);

// The program's data folder for an executable in exeFolder: exeFolder itself in a build tree,
// recognised by the key file "velmora.keys" lying there, else "<exeFolder>/../share/velmora/"
// of an installed program.
std::string ProgramDataFolderFor(const std::string& exeFolder);

// The user's documents folder after the XDG rules ($XDG_DOCUMENTS_DIR, then user-dirs.dirs,
// then ~/Documents; a relative value counts as none), created when missing; empty when there
// is none.
std::string FindDocumentsFolder();

extern CAppFolders g_AppFolders;
