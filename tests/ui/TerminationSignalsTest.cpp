// The signals that ask the program to end reach the UI thread's event loop, never run the
// program's code inside the handler, and are handled as before once their object goes.
#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

TEST(TerminationSignals, ReachTheEventLoopAndAreHandledAsBeforeOnceTheyGo)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        // Handled as before means ignored here, so that the test goes on after the object goes.
        struct sigaction ignore
        {
        };
        ignore.sa_handler = SIG_IGN;
        struct sigaction saved
        {
        };
        ASSERT_EQ(::sigaction(signal, &ignore, &saved), 0);
        std::vector<int> received;
        {
            CTerminationSignals ending([&received](int number) { received.push_back(number); });
            ASSERT_TRUE(ending.IsInstalled());
            // From another thread: the system may hand it to any of them.
            std::thread([signal] { ::kill(::getpid(), signal); }).join();
            EXPECT_TRUE(received.empty()) << "nothing of the program's runs in the handler";
            QElapsedTimer waiting;
            waiting.start();
            while (received.empty() && waiting.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            EXPECT_EQ(received, std::vector<int>{signal});
        }
        struct sigaction after
        {
        };
        ASSERT_EQ(::sigaction(signal, nullptr, &after), 0);
        EXPECT_EQ(after.sa_handler, SIG_IGN) << "handled as before";
        ::sigaction(signal, &saved, nullptr);
    }
}
