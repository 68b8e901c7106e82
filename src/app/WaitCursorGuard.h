#pragma once
// The wait cursor while the document reads or writes a file, or loads a downloaded log.
#include <QApplication>

class CWaitCursorGuard
{
public:
    CWaitCursorGuard() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursorGuard() { QApplication::restoreOverrideCursor(); }
    CWaitCursorGuard(const CWaitCursorGuard&) = delete;
    CWaitCursorGuard& operator=(const CWaitCursorGuard&) = delete;
};
