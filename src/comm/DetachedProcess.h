#pragma once
// Starts a program that outlives the caller: in a session of its own, not the caller's child,
// without the caller's open files. Used to start a verified installer, which then replaces the
// program that started it.
#include <string>

class CDetachedProcess
{
public:
    // Runs the executable file at path without arguments. False, with the reason, when it
    // could not be run.
    static bool Start(const std::string& path, std::string& error);
};
