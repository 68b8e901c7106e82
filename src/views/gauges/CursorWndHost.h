#pragma once
// What the selection frame asks of the panel it frames gauges in: the frame reports its drags
// there, and keeps a free drag within the panel's client area and scroll range.
#include "views/ViewMessages.h"
#include "views/gauges/CursorFrameShape.h"

class ICursorWndHost
{
public:
    virtual void OnCursorMessage(const ViewMessage& message) = 0;
    // The client size, scroll bars and scroll information of the panel (the frame adds its
    // auto-scroll directions).
    virtual CCursorFrameShape::Panel GetFramePanel() const = 0;

protected:
    ~ICursorWndHost() = default;
};
