#pragma once
// What a file named as a log is to the program's readers, decided in one place for every open
// and for the read of the log the program was started with: a legacy binary log of the tuner
// (known by its header), a log document (any other regular file: XML, plain or in the
// container, which its reader accepts or refuses), or no regular file at all (a named pipe, a
// device, a folder), which no reader opens and none waits on. A file that cannot be opened is a
// log document whose read fails with the reason.
#include <string>

enum class LogFileKind { Document, LegacyBinary, NotRegular };

// reason gets "<path> is not a regular file." for a file of another kind.
LogFileKind KindOfLogFile(const std::string& path, std::string& reason);
