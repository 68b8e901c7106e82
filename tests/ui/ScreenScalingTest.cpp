// The program's window on screens of 1×, 1.5× and 2× the usual resolution: everything scales
// by the desktop's factor, so the fonts keep fitting the bars' and panes' fixed sizes. Each
// screen needs an application object of its own, so each case runs this program again with
// the desktop's font resolution set and asks it what it scaled to.
#include "app/VelmoraApp.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

const char* const kReportArgument = "--report-scaling";

// The child's side: prepares scaling as the program does and prints the factor and the
// resolution that fonts and fixed sizes are laid out at.
int ReportScaling(int argc, char** argv)
{
    CVelmoraApp::PrepareScreenScaling();
    QApplication application(argc, argv);
    std::printf("%.2f %.0f\n", application.devicePixelRatio(), QGuiApplication::primaryScreen()->logicalDotsPerInch());
    return 0;
}

QString RunWithFontDpi(int dpi)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kReportArgument)});
    if (!child.waitForFinished(60000))
        return QStringLiteral("no answer");
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed();
}

TEST(ScreenScaling, WindowScalesWithTheDesktopsFontResolution)
{
    const struct
    {
        int fontDpi;
        const char* expected; // device pixels per unit, resolution the layout sees
    } cases[] = {
        {96, "1.00 96"},
        {144, "1.50 96"}, // not rounded up to 2
        {192, "2.00 96"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunWithFontDpi(c.fontDpi).toStdString(), c.expected) << "Xft.dpi " << c.fontDpi;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kReportArgument) == 0)
        return ReportScaling(argc, argv);
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
