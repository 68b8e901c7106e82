#include "app/VelmoraApp.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>

#include <clocale>

int main(int argc, char* argv[])
{
    CVelmoraApp::PrepareScreenScaling();
    // Every window is drawn by the widgets themselves: without this, the first window of the
    // program loads the system's OpenGL driver, which nothing here draws with, and that takes
    // longer than opening a large log.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvex"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.4.4.28"));
    // The desktop's icon when the icon theme has it installed, else the program's own copy.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velmora"), QIcon(QStringLiteral(":/velmora.svg"))));
    // Files and the tuner's protocol use "." as the decimal point whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");

    const QStringList arguments = QCoreApplication::arguments();
    CVelmoraApp app;
    if (!app.InitInstance(arguments.size() > 1 ? arguments.at(1) : QString()))
        return app.ExitInstance(1);
    return app.ExitInstance(application.exec());
}
