#pragma once
// The new version of a file, written under a temporary name in the same folder and moved over
// the old version only when it is complete, so that a failed save never destroys the file
// that was there before. Every file the program writes anew (logs, vehicle files, dashboards,
// exports, downloads, the masked database, the settings) is replaced this way, so the rules are
// the same for all and are decided here alone:
// - a link is followed to the file at the end of its chain, and that file is replaced through a
//   temporary file in its own folder: the link stays a link, and a link to a file that does not
//   exist yet makes that file where the link points;
// - a path that is, or leads to, anything but a regular file (a named pipe, a device, a folder)
//   is refused at once with "<path> is not a regular file." (CRegularFile's words): it is never
//   opened, so nothing waits for a reader of a pipe, and nothing is put in its place;
// - a file the user may not write is not replaced, and a file that is replaced keeps its
//   permissions; where the file system keeps none at all (FAT through FUSE), it is written
//   without them, and any other refusal to keep them keeps the old file.
#include "util/FileException.h"

#include <string>

class CFileReplacement
{
public:
    // Creates the empty temporary file; throws CFileException when the target is no regular
    // file, is a file the caller may not write, or when its folder refuses the temporary file.
    // Every text names targetPath as the caller gave it.
    explicit CFileReplacement(std::string targetPath);
    // Removes the temporary file unless it was committed.
    ~CFileReplacement();

    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    const std::string& GetTempPath() const { return m_tempPath; }
    // The folder in which a save of the path makes its temporary file, that of the file at the
    // end of its links: ending in "/", or empty for the current folder. Throws CFileException as
    // the constructor does for a target that is no regular file.
    static std::string TemporaryFolder(const std::string& targetPath);
    // A failure of writing the temporary file, told of the file the caller named: the
    // temporary file is no name the user knows.
    CFileException ForTarget(const CFileException& failure) const;

    // Gives the written temporary file the target's permissions (where its file system keeps
    // any), puts it on the disk and in the place of the target; throws CFileException on
    // failure, which leaves the target as it was.
    void Commit();

private:
    // The path as the caller gave it, and the file that is replaced (at the end of its links).
    std::string m_targetPath;
    std::string m_filePath;
    std::string m_tempPath;
    bool m_committed = false;
};
