#pragma once
// The link to the tuner as the document drives it: the application owns the communications
// thread and starts it with the user's link settings; the document asks for it before every
// step that talks to the tuner. Without a link (tests of the document alone) there is no thread.
class CCommThread;

class ICommLink
{
public:
    // The running thread, or none.
    virtual CCommThread* GetCommThread() const = 0;
    // Starts the thread at the serial speed given; true at once while one runs.
    virtual bool StartCommThread(bool highSpeedSerial) = 0;
    // Ends the thread, waiting for it; nothing without one.
    virtual void StopCommThread() = 0;

protected:
    ~ICommLink() = default;
};
