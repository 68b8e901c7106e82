/*
 * Sorts a named file: not regular gives the file's reason; otherwise a legacy binary log when its
 * header reads, else a document.
 */
#include "data/LogFileKind.h"

#include "data/BinaryLogFile.h"
#include "util/RegularFile.h"

LogFileKind KindOfLogFile(const std::string& path, std::string& reason)
{
    const CRegularFile file(path);
    if (file.IsOtherKind()) {
        reason = file.GetError();
        return LogFileKind::NotRegular;
    }
    CBinaryLogFile probe;
    return probe.ReadHeader(path) ? LogFileKind::LegacyBinary : LogFileKind::Document;
}
