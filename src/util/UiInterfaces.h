#pragma once
// The core's only ways into the user interface. The core never touches a window: where it
// must tell the user something or hand a result to the main window, it calls one of these
// interfaces, which the UI implements once (posting what it is given to the UI thread, so
// they may be called from any thread) and tests fake. Whatever a call hands over belongs to
// the receiver from then on.
#include <cstdint>
#include <memory>
#include <string>

// Posts a result to the main window from any thread. The window receives the message id, the
// wParam and, when given, a text that it now owns (an lParam of 0 when there is none).
class IMainWindowPoster
{
public:
    virtual ~IMainWindowPoster() = default;
    // False when there is no main window to post to.
    virtual bool Post(uint32_t message, uintptr_t wParam, std::unique_ptr<std::string> text) = 0;
};

// The information page of the "Info" tab, as the communications thread writes it from its own
// thread. Texts are inner HTML: whatever came from the tuner or a file is escaped by the caller.
class IInfoPage
{
public:
    virtual ~IInfoPage() = default;
    // The element of that id ("STATUS", "ERROR", ...) shows the text on this page and on every
    // later one that has it; the "Info" tab is not brought to the front.
    virtual void SetInfoPageField(const std::string& elementId, const std::string& html) = 0;
    // Shows the page (a name such as "WELCOME.HTM") unless a page of higher priority is shown.
    virtual void ShowInfoPage(const std::string& page, int priority) = 0;
};

// The update check's questions to the user, from its own thread. The user interface shows each
// over the main window and hands the answer back.
class IUpdatePrompter
{
public:
    virtual ~IUpdatePrompter() = default;
    // Shows the text with OK and Cancel and waits for the answer: true for OK. Never called on
    // the user interface's own thread. The wait ends as Cancel when the program exits.
    virtual bool AskToUpdate(const std::string& text) = 0;
    // Tells the user why the update did not go on; does not wait.
    virtual void ReportUpdateFailure(const std::string& text) = 0;
};

// Tells the user that a file could not be read or written.
class IFileErrorPrompter
{
public:
    virtual void ShowFileError(const std::string& message) = 0;

protected:
    ~IFileErrorPrompter() = default;
};

// The UI installs its prompter at start-up, before any worker thread runs, and removes it at
// exit; tests install a fake. Without one nothing is shown.
inline IFileErrorPrompter* g_FileErrorPrompter = nullptr;
