#pragma once
// The last-error text of a class whose operations fail with a reason: every public operation
// clears it first and a failure stores its text, so the caller can report why the last
// operation failed. The legacy log reader, the communications thread and the update thread
// keep one. Operations of the two threads' objects run on the worker and on the UI thread
// alike, so every access to the text is guarded, for as long as the copy takes.
#include <mutex>
#include <string>

class CErrorBase
{
public:
    virtual ~CErrorBase() = default;

    bool IsOK() const;
    std::string GetErrorText() const;

protected:
    // Stores the reason and returns false, so a failing operation can return its result.
    bool SetError(const std::string& text);
    // Forgets the last reason; returns true.
    bool ClearError();

private:
    mutable std::mutex m_errorLock;
    std::string m_errorText;
};
