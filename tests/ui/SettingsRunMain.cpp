// One run of the program's settings, as a process of its own: the settings store of the user
// the environment names (XDG_CONFIG_HOME, XDG_CONFIG_DIRS), driven line by line on standard
// input so that a test can interleave two runs on one file. Each line is a step, its words
// separated by tabs; each step answers one line on standard output:
//   load                  the "Settings" values are read, as the document does at its start
//   theme N / infrequent B   the gauge theme, or "Show Infrequently Used PIDs", is chosen
//   save                  the "Settings" values are set, as the document does at its end
//   read KEY [DEFAULT]    the store's value of the key ("<none>" for no value)
//   qsettings KEY         QSettings("Quorvex", "Velmora")'s value of the key
//   set KEY VALUE         the key is set (a whole number as a number)
//   turn                  the event loop turns once: the write a change asked for is made
//   events MS             the event loop runs for MS milliseconds (a write that comes again)
//   exit                  the end of a run: the last write (its failure is the answer), then the
//                         store goes; the process ends
#include "app/DocSettings.h"
#include "app/SettingsStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <iostream>
#include <memory>
#include <string>

namespace {

QString Shown(const QVariant& value)
{
    return value.isValid() ? value.toString() : QStringLiteral("<none>");
}

QVariant Typed(const QString& text)
{
    bool whole = false;
    const int number = text.toInt(&whole);
    return whole ? QVariant(number) : QVariant(text);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    auto store = std::make_unique<CSettingsStore>();
    CGlobalSettings settings;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char('\t'));
        const QString& step = words.first();
        const QString first = words.value(1);
        QString answer = QStringLiteral("ok");
        if (step == QLatin1String("load")) {
            settings = CDocSettings::Load(*store);
        } else if (step == QLatin1String("theme")) {
            settings.gaugeTheme = first.toInt();
        } else if (step == QLatin1String("infrequent")) {
            settings.options.showInfrequentPids = first.toInt() == 1;
        } else if (step == QLatin1String("save")) {
            CDocSettings::Save(*store, settings);
        } else if (step == QLatin1String("read")) {
            answer = Shown(words.size() > 2 ? store->value(first, Typed(words.at(2))) : store->value(first));
        } else if (step == QLatin1String("qsettings")) {
            answer = Shown(QSettings(QStringLiteral("Quorvex"), QStringLiteral("Velmora")).value(first));
        } else if (step == QLatin1String("set")) {
            store->setValue(first, Typed(words.value(2)));
        } else if (step == QLatin1String("turn")) {
            QCoreApplication::sendPostedEvents(store.get(), QEvent::UpdateRequest);
        } else if (step == QLatin1String("events")) {
            QEventLoop loop;
            QTimer::singleShot(first.toInt(), &loop, &QEventLoop::quit);
            loop.exec();
        } else if (step == QLatin1String("exit")) {
            answer = store->Keep();
            store.reset();
            std::cout << answer.toStdString() << std::endl;
            return 0;
        } else {
            answer = QStringLiteral("unknown step ") + step;
        }
        std::cout << answer.toStdString() << std::endl;
    }
    return 0;
}
