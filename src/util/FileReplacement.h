#pragma once
// The new version of a file, written under a temporary name in the same folder and moved over
// the old version only when it is complete, so that a failed save never destroys the file
// that was there before. Every file the program writes anew (logs, dashboards, exports,
// downloads, vehicle files) is replaced this way, so the rules are the same for all: a file the
// user may not write is not replaced, and a file that is replaced keeps its permissions.
#include <string>

class CFileReplacement
{
public:
    // Creates the empty temporary file; throws CFileException when the target is a file the
    // caller may not write, or when the folder refuses the temporary file.
    explicit CFileReplacement(std::string targetPath);
    // Removes the temporary file unless it was committed.
    ~CFileReplacement();

    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    const std::string& GetTempPath() const { return m_tempPath; }

    // Gives the written temporary file the target's permissions, puts it on the disk and in the
    // place of the target; throws CFileException on failure, which leaves the target as it was.
    void Commit();

private:
    std::string m_targetPath;
    std::string m_tempPath;
    bool m_committed = false;
};
