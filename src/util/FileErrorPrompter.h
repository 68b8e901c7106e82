#pragma once
// The core's one call into the user interface: telling the user that a file could not be
// read or written. The UI installs its implementation at start-up, before any worker thread runs;
// tests install a fake; without one nothing is shown.
#include <string>

class IFileErrorPrompter
{
public:
    virtual void ShowFileError(const std::string& message) = 0;

protected:
    ~IFileErrorPrompter() = default;
};

inline IFileErrorPrompter* g_FileErrorPrompter = nullptr;
