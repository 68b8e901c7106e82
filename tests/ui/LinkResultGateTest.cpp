/*
 * Checks CLinkResultGate, which hands a result to its handler at once when nothing is under way,
 * and otherwise queues it and hands the queue over on a later event-loop turn. Work under way is a
 * live Hold, which may nest, or a modal dialog or menu waiting for the user, as UserIsAnswering
 * reports.
 */
#include "app/LinkResultGate.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class LinkResultGateTest : public testing::Test
{
protected:
    // The results the document was handed, by id, with the text of those that had one.
    std::vector<int> m_handled;
    std::vector<std::string> m_texts;
    std::function<void(const CLinkResultGate::Result&)> m_alsoOnHandling;
    // Records ids in handling order and the text only of results that carry one, then runs the
    // hook, so a case can take more results or turn the loop from inside handling.
    CLinkResultGate m_gate{[this](const CLinkResultGate::Result& result) {
        m_handled.push_back(result.id);
        if (result.text)
            m_texts.push_back(*result.text);
        if (m_alsoOnHandling)
            m_alsoOnHandling(result);
    }};

    // The event loop's turns for a while, as the program's loop takes them.
    static void Turn(int ms = 120)
    {
        // Held results are released only while the loop runs, so this spins for at least ms
        // milliseconds.
        QElapsedTimer elapsed;
        elapsed.start();
        while (!elapsed.hasExpired(ms))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

} // namespace

TEST_F(LinkResultGateTest, ResultsWaitForTheOperationAndComeInTheirOrderRightAfterIt)
{
    m_gate.Take({1, std::nullopt});
    EXPECT_EQ(m_handled, std::vector<int>{1}) << "nothing under way: at once";

    {
        const CLinkResultGate::Hold operation(m_gate);
        m_gate.Take({2, std::string("reply")});
        {
            // Ending this inner Hold releases nothing while the outer one lives.
            const CLinkResultGate::Hold inner(m_gate);
            m_gate.Take({3, std::nullopt});
        }
        Turn();
        EXPECT_EQ(m_handled, std::vector<int>{1}) << "the operation still runs";
        m_gate.Take({4, std::nullopt});
    }
    // Ending the last Hold hands nothing over synchronously; 2, 3 and 4 wait for the next turn.
    EXPECT_EQ(m_handled, std::vector<int>{1}) << "the code that ends the operation still runs";
    EXPECT_EQ(m_gate.GetWaitingCount(), 3u);
    Turn(20);
    EXPECT_EQ(m_handled, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(m_texts, std::vector<std::string>{"reply"});
    EXPECT_EQ(m_gate.GetWaitingCount(), 0u);
}

// A notice the link repeats while the results wait stands once in the queue, in its place.
TEST_F(LinkResultGateTest, ANoticeRepeatedWhileTheResultsWaitIsHandledOnceInItsPlace)
{
    {
        const CLinkResultGate::Hold operation(m_gate);
        // Consecutive repeats of a notice collapse into one entry, but a repeat after another
        // entry counts again: notice 7, result 8, notice 7, result 7, notice 7 gives five waiting.
        for (int i = 0; i < 1000; ++i)
            m_gate.TakeNotice(7);
        m_gate.Take({8, std::nullopt});
        m_gate.TakeNotice(7);
        m_gate.TakeNotice(7);
        m_gate.Take({7, std::string("a reply")});
        m_gate.TakeNotice(7);
        EXPECT_EQ(m_gate.GetWaitingCount(), 5u);
    }
    Turn(20);
    EXPECT_EQ(m_handled, (std::vector<int>{7, 8, 7, 7, 7}));
    // With the queue drained and no Hold, a notice is handled at once.
    m_gate.TakeNotice(7);
    EXPECT_EQ(m_handled.size(), 6u) << "nothing waits: at once";
}

// A result whose handling lets the events through (a message, a save's progress) is handled to
// its end before the next one.
TEST_F(LinkResultGateTest, OneResultIsHandledToItsEndBeforeTheNext)
{
    std::vector<int> finished;
    // Result 2 arrives mid-handling of 1 while the loop turns; finished reading 1 then 2 shows 2
    // waited until 1's handling returned.
    m_alsoOnHandling = [&](const CLinkResultGate::Result& result) {
        if (result.id == 1) {
            m_gate.Take({2, std::nullopt});
            Turn();
        }
        finished.push_back(result.id);
    };
    m_gate.Take({1, std::nullopt});
    EXPECT_EQ(finished, (std::vector<int>{1, 2}));
}

TEST_F(LinkResultGateTest, AWindowThatWaitsForTheUserHoldsTheResultsUntilItCloses)
{
    QMainWindow window;
    window.show();
    struct Case
    {
        const char* what;
        std::function<void(const std::function<void()>& whileOpen)> open;
        bool holds;
    };
    const Case cases[] = {
        {"a dialog run to its end",
         [&](const std::function<void()>& whileOpen) {
             QDialog dialog(&window);
             // The zero timer fires inside exec's own loop, so the check and the Take run while
             // the dialog is open.
             QTimer::singleShot(0, &dialog, [&] {
                 whileOpen();
                 dialog.reject();
             });
             dialog.exec();
         },
         true},
        {"a menu",
         [&](const std::function<void()>& whileOpen) {
             QMenu menu(&window);
             menu.addAction(QStringLiteral("Properties"));
             QTimer::singleShot(0, &menu, [&] {
                 whileOpen();
                 menu.close();
             });
             menu.exec(window.geometry().center());
         },
         true},
        {"a question modal to the main window only, which leaves the program going",
         [&](const std::function<void()>& whileOpen) {
             // open() makes the dialog modal to its parent only and returns at once, so nothing is
             // held.
             QDialog question(&window);
             question.open();
             whileOpen();
         },
         false},
        {"a window that takes no input",
         [&](const std::function<void()>& whileOpen) {
             QDialog progress(&window);
             progress.show();
             whileOpen();
         },
         false},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_handled.clear();
        bool handledWhileOpen = false;
        c.open([&] {
            EXPECT_EQ(CLinkResultGate::UserIsAnswering(), c.holds);
            m_gate.Take({++id, std::nullopt});
            Turn();
            handledWhileOpen = !m_handled.empty();
        });
        EXPECT_EQ(handledWhileOpen, !c.holds);
        EXPECT_FALSE(CLinkResultGate::UserIsAnswering());
        // Once the window closes, one more turn hands over what it held; ids rise across cases, so
        // each expects exactly its own.
        Turn();
        EXPECT_EQ(m_handled, std::vector<int>{id}) << "handled once the window has closed";
    }
}
