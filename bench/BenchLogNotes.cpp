// How soon the "Log Notes" dialog answers once it shows, offscreen, for notes of 1, 8 and 100
// MiB in five shapes, and the peak memory it takes; and what a bare text edit takes to show and
// to take a key for the shapes that bound the notes it is given whole (LogNotesText.h).
//
// A step copies the notes, as the document hands the dialog a copy of its own, and moves them
// into the dialog (made_s); it shows the dialog until a low-priority event posted last comes
// back, after the paints the showing asked for (shown_s), then posts a letter and Tab to the
// notes and Escape after them, as keys arrive, until the dialog has closed (answered_s, from
// the showing); the step's time is the whole of it. Peak memory is the process's peak resident set over the step (VmHWM
// after resetting it through /proc/self/clear_refs), beside the notes the benchmark holds.
#include "PeakMemory.h"
#include "dialogs/LogNotesDialog.h"
#include "dialogs/LogNotesText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <clocale>
#include <fstream>
#include <string>

namespace {

enum Shape { OneWord, Words, Lines, Utf8Letters, Latin1Letters, EmptyLines };

const char* const kShapeNames[] = {"one word",         "words in one paragraph", "lines",
                                   "e-acute as UTF-8", "e-acute as ISO-8859-1",  "empty lines"};

std::string MakeNotes(Shape shape, size_t bytes)
{
    const char* const pieces[] = {"x", "run plugs tyres ", "Run 3: tyres 2.1 bar, plugs new\n", "\xc3\xa9", "\xe9",
                                  "\n"};
    const std::string piece = pieces[shape];
    std::string notes;
    notes.reserve(bytes + piece.size());
    while (notes.size() < bytes)
        notes += piece;
    notes.resize(bytes - bytes % piece.size());
    return notes;
}


// Comes back when every event posted before it, paints included, was handled.
class EventRoundTrip : public QObject
{
public:
    void Run()
    {
        m_back = false;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority - 1);
        while (!m_back)
            QCoreApplication::processEvents();
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        m_back = true;
        return true;
    }

private:
    bool m_back = false;
};

// The key goes where the focus is when it arrives.
void PostKey(QWidget& window, Qt::Key key, const QString& text = QString())
{
    QWidget* const target = window.focusWidget() ? window.focusWidget() : &window;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_LogNotesDialogAnswers(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    const size_t bytes = static_cast<size_t>(state.range(1)) * 1024 * 1024;
    const std::string notes = MakeNotes(shape, bytes);
    EventRoundTrip roundTrip;
    double made = 0;
    double shown = 0;
    double answered = 0;
    double addedOverNotes = 0;
    for (auto _ : state) {
        const long start = StartPeakMemory();
        const auto begin = std::chrono::steady_clock::now();
        CLogNotesDialog dialog{std::string(notes)};
        const auto showing = std::chrono::steady_clock::now();
        made = Seconds(begin);
        dialog.show();
        roundTrip.Run();
        shown = Seconds(showing);
        PostKey(dialog, Qt::Key_A, QStringLiteral("a"));
        PostKey(dialog, Qt::Key_Tab);
        roundTrip.Run();
        PostKey(dialog, Qt::Key_Escape);
        roundTrip.Run();
        answered = Seconds(showing);
        state.SetIterationTime(Seconds(begin));
        if (dialog.isVisible() || dialog.TakeNotes().size() != notes.size())
            state.SkipWithError("the dialog did not close with the notes as they were");
        addedOverNotes = (StatusKilobytes("VmHWM") - start) * 1024.0 / static_cast<double>(notes.size());
    }
    state.counters["made_s"] = made;
    state.counters["shown_s"] = shown;
    state.counters["answered_s"] = answered;
    state.counters["peak_added_x_notes"] = addedOverNotes;
    state.counters["peak_MB"] = StatusKilobytes("VmHWM") / 1024.0;
    state.SetLabel(std::string(kShapeNames[shape]) + ", " + std::to_string(state.range(1)) + " MiB" +
                   (CLogNotesText::ShownLength(notes, CStoredText::EncodingOf(notes)) == notes.size()
                        ? ", edited"
                        : ", head shown"));
}
BENCHMARK(BM_LogNotesDialogAnswers)
    ->ArgsProduct({{OneWord, Words, Lines, Utf8Letters, Latin1Letters}, {1, 8, 100}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A bare edit of the dialog's size given one paragraph (or lines) of the shape: its showing and
// a key typed at the end, the costs that bound the notes given to the dialog whole.
void BM_TextEditShowsAndTakesAKey(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    const size_t bytes = static_cast<size_t>(state.range(1)) * 1024;
    const std::string notes = MakeNotes(shape, bytes);
    const QString text = shape == Latin1Letters ? QString::fromLatin1(notes.data(), static_cast<int>(notes.size()))
                                                : QString::fromUtf8(notes.data(), static_cast<int>(notes.size()));
    EventRoundTrip roundTrip;
    double shown = 0;
    double key = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        QPlainTextEdit edit(text);
        edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit.resize(400, 250);
        edit.moveCursor(QTextCursor::End);
        edit.show();
        edit.setFocus();
        roundTrip.Run();
        shown = Seconds(begin);
        const auto typed = std::chrono::steady_clock::now();
        PostKey(edit, Qt::Key_A, QStringLiteral("a"));
        roundTrip.Run();
        key = Seconds(typed);
        state.SetIterationTime(Seconds(begin));
    }
    state.counters["shown_s"] = shown;
    state.counters["key_s"] = key;
    state.SetLabel(std::string(kShapeNames[shape]) + ", " + std::to_string(state.range(1)) + " KiB");
}
BENCHMARK(BM_TextEditShowsAndTakesAKey)
    ->ArgsProduct({{OneWord, Latin1Letters}, {16, 32, 64}})
    ->ArgsProduct({{Words, Lines}, {256, 1024}})
    ->ArgsProduct({{EmptyLines}, {16, 64, 256}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
