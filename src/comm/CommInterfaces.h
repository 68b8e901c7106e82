#pragma once
// What the tool link needs from the user interface, kept narrow so that the core never touches
// a window. The UI implements these; tests fake them.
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
