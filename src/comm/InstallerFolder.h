#pragma once
// Where a downloaded installer lies between its download, its check and its start: a fresh
// folder of the temporary folder that only this user may enter (mode 0700), holding one file
// made anew, never through a link. Nobody else can plant, swap or read the file in between.
// The folder goes with its object unless the installer started from it.
#include <cstddef>
#include <string>

class CInstallerFolder
{
public:
    explicit CInstallerFolder(std::string fileName);
    ~CInstallerFolder();
    CInstallerFolder(const CInstallerFolder&) = delete;
    CInstallerFolder& operator=(const CInstallerFolder&) = delete;

    // Makes the folder and its empty file, open for writing; error takes the reason.
    bool Create(std::string& error);
    bool Write(const char* bytes, size_t n);
    // Ends the writing; false when the file could not be completed.
    bool Finish(std::string& error);
    // Lets only this user read, write and run the file.
    bool MakeExecutable(std::string& error);
    // The installer started from the folder: it stays.
    void Keep() { m_keep = true; }

    const std::string& GetFolderPath() const { return m_folder; }
    std::string GetFilePath() const { return m_folder + "/" + m_fileName; }

private:
    std::string m_fileName;
    std::string m_folder;
    int m_file = -1;
    bool m_keep = false;
};
