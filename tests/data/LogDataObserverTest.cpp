/*
 * Checks how CLogData tells attached observers about its channels. After ObserveLog, each observer
 * hears OnChannelAdded only when a channel is new, and OnChannelsReset when RemoveAll, Clear or
 * the log's destruction drops them. Detaching with nullptr, attaching to another log, or
 * destroying either side ends the link. An observer destroyed from inside another observer's
 * notification is not called afterwards.
 */
#include "data/LogDataObserver.h"
#include "data/LogData.h"
#include "data/ParamDescriptor.h"
#include "data/PidAddress.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Keeps what the log told it; an extra reaction can be set per test.
class RecordingObserver : public CLogDataObserver
{
public:
    ~RecordingObserver() override = default;

    void OnChannelsReset() override
    {
        // Counting every reset lets a test tell one notification from two; the optional hook runs
        // after the count so it sees the new total.
        ++resets;
        if (onReset)
            onReset();
    }
    // Pointers are kept in arrival order, so tests compare identities and catch a channel reported
    // twice.
    void OnChannelAdded(CParamDescriptor& channel) override { added.push_back(&channel); }

    int resets = 0;
    std::vector<CParamDescriptor*> added;
    std::function<void()> onReset;
};

// Builds a PID address from the plain number through SetAddress64.
CPidAddress Pid(uint32_t pid)
{
    CPidAddress address;
    address.SetAddress64(pid);
    return address;
}

} // namespace

TEST(LogDataObserverTest, ObserversHearOfNewChannelsAndOfEveryReset)
{
    CLogData log;
    RecordingObserver first;
    RecordingObserver second;
    first.ObserveLog(&log);
    second.ObserveLog(&log);

    CParamDescriptor* rpm = log.FindOrAddParam(Pid(12));
    // The second lookup must return the same descriptor and, as the next check shows, must not
    // notify anyone again.
    EXPECT_EQ(log.FindOrAddParam(Pid(12)), rpm) << "a channel found again is not new";
    ASSERT_EQ(first.added, std::vector<CParamDescriptor*>({rpm}));
    EXPECT_EQ(second.added, first.added);

    // Passing nullptr detaches, so the next reset reaches only the first observer.
    second.ObserveLog(nullptr);
    log.RemoveAll();
    EXPECT_EQ(first.resets, 1);
    EXPECT_EQ(second.resets, 0) << "an observer that left hears nothing";
    log.Clear();
    EXPECT_EQ(first.resets, 2) << "emptying the log for another file drops the channels too";
}

TEST(LogDataObserverTest, EitherSideMayGoFirst)
{
    RecordingObserver observer;
    {
        CLogData log;
        observer.ObserveLog(&log);
        log.FindOrAddParam(Pid(5));
    }
    EXPECT_EQ(observer.resets, 1) << "a log that goes takes its channels with it";
    EXPECT_EQ(observer.GetObservedLog(), nullptr);

    CLogData log;
    {
        RecordingObserver shortLived;
        shortLived.ObserveLog(&log);
    }
    log.FindOrAddParam(Pid(5)); // would reach the destroyed observer if it were still listed
    log.RemoveAll();
}

TEST(LogDataObserverTest, AnObserverThatGoesWhileAnotherIsToldIsNotToldAfterwards)
{
    CLogData log;
    RecordingObserver rebuilding;
    auto dropped = std::make_unique<RecordingObserver>();
    rebuilding.ObserveLog(&log);
    dropped->ObserveLog(&log);
    // Like a view that rebuilds its children when the channels go.
    rebuilding.onReset = [&dropped] { dropped.reset(); };
    log.RemoveAll();
    EXPECT_EQ(rebuilding.resets, 1);
    EXPECT_EQ(dropped, nullptr);

    RecordingObserver moving;
    moving.ObserveLog(&log);
    CLogData other;
    // Attaching to a second log also detaches from the first one.
    moving.ObserveLog(&other);
    log.RemoveAll();
    EXPECT_EQ(moving.resets, 0) << "an observer watches one log at a time";
    other.RemoveAll();
    EXPECT_EQ(moving.resets, 1);
}
