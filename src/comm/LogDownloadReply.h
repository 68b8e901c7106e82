#pragma once
// What a current tuner sends for "get_log_data", as the transfer file holds it: a reply whose
// root holds the analog inputs and the log ("log_data", whose "error" tells why the tool could
// not read it), or only the tool's status when it has no log to give.
#include <string>

class CLogData;
class CVehicleIdentifier;

class CLogDownloadReply
{
public:
    // Reads the reply's log into log; fields the log leaves unset come from the fallback
    // vehicle. False when no log was read: the reason the tool or the log gives replaces
    // message, which stays as it was for text that is no reply at all.
    static bool Read(const std::string& text, CLogData& log, const CVehicleIdentifier* fallbackVehicle,
                     std::string& message);
};
