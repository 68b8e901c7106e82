#pragma once
// The new version of a file, written under a temporary name in the same folder and moved over
// the old version only when it is complete, so that a failed save never destroys the file
// that was there before.
#include <string>

class CFileReplacement
{
public:
    // Creates the empty temporary file; throws CFileException when the folder refuses it.
    explicit CFileReplacement(std::string targetPath);
    // Removes the temporary file unless it was committed.
    ~CFileReplacement();

    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    const std::string& GetTempPath() const { return m_tempPath; }

    // Puts the written temporary file on the disk and in the place of the target; throws
    // CFileException on failure, which leaves the target as it was.
    void Commit();

private:
    std::string m_targetPath;
    std::string m_tempPath;
    bool m_committed = false;
};
