#include "MainFrame.h"

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Untitled - Velmora"));
    resize(1024, 720);
}
