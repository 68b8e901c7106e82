#include "util/Thread.h"
#include "TestSupport.h"
#include "util/NoMfcCondition.h"
#include "util/NoMfcEvent.h"
#include "util/NoMfcLock.h"
#include "util/NoMfcMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// A thread whose body the test supplies.
class CTestThread : public CThread
{
public:
    explicit CTestThread(std::function<void()> body) : m_body(std::move(body)) {}

protected:
    void Run() override { m_body(); }

private:
    std::function<void()> m_body;
};

// A body that runs until the test releases it.
class Gate
{
public:
    Gate() { m_event.Reset(); }
    void Open() { m_event.Set(); }
    void WaitOpen() { m_event.Wait(60000); }

private:
    CNoMfcEvent m_event{CNoMfcEvent::ManualReset};
};

} // namespace

TEST(Thread, StartsWithAHandshakeAndJoins)
{
    auto gate = std::make_shared<Gate>();
    std::atomic<int> runs{0};
    auto thread = std::make_shared<CTestThread>([gate, &runs] {
        ++runs;
        gate->WaitOpen();
    });
    EXPECT_FALSE(thread->IsRunning());
    ASSERT_TRUE(thread->Start());
    EXPECT_TRUE(thread->IsRunning()) << "Start returns once the thread runs";
    EXPECT_TRUE(thread->Start()) << "a running thread is not started again";

    gate->Open();
    EXPECT_TRUE(thread->Join(60000));
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(thread->GetExitCode(), 0);
    EXPECT_EQ(runs, 1);

    EXPECT_FALSE(thread->Start()) << "an ended thread is released with Terminate first";
    EXPECT_TRUE(thread->Terminate());
    gate = std::make_shared<Gate>();
    gate->Open();
    ASSERT_TRUE(thread->Start());
    EXPECT_TRUE(thread->Join(60000));
    EXPECT_EQ(runs, 2);
}

TEST(Thread, ARunThatThrowsEndsWithExitCodeMinusOne)
{
    auto thread = std::make_shared<CTestThread>([] { throw std::runtime_error("failed"); });
    ASSERT_TRUE(thread->Start());
    EXPECT_TRUE(thread->Join(60000));
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(thread->GetExitCode(), -1);
    EXPECT_TRUE(thread->Join(0)) << "an ended thread joins at once";
}

TEST(Thread, AJoinThatTimesOutLogsOneWarning)
{
    auto gate = std::make_shared<Gate>();
    auto thread = std::make_shared<CTestThread>([gate] { gate->WaitOpen(); });
    ASSERT_TRUE(thread->Start());
    {
        CapturedLog log;
        EXPECT_FALSE(thread->Join(10));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("Warning: "), std::string::npos);
        EXPECT_NE(log.Lines()[0].find("CThread::Join, Thread join timed out."), std::string::npos);
    }
    gate->Open();
    EXPECT_TRUE(thread->Join(60000));
}

// A thread that does not stop is left to finish; what it uses stays alive until it ends.
TEST(Thread, AThreadLeftRunningKeepsItsObjectAlive)
{
    auto gate = std::make_shared<Gate>();
    auto finished = std::make_shared<CNoMfcEvent>(CNoMfcEvent::ManualReset);
    finished->Reset();
    std::weak_ptr<CThread> watch;
    {
        auto thread = std::make_shared<CTestThread>([gate, finished] {
            gate->WaitOpen();
            finished->Set();
        });
        watch = thread;
        ASSERT_TRUE(thread->Start());
        CapturedLog log;
        EXPECT_FALSE(thread->Terminate());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("left to finish on its own"), std::string::npos);
    }
    EXPECT_FALSE(watch.expired()) << "the owner let go, the running thread still holds its object";
    gate->Open();
    ASSERT_TRUE(finished->Wait(60000));
    for (int i = 0; i < 6000 && !watch.expired(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(watch.expired()) << "the last share went with the thread";
}

TEST(Thread, OnlySharedObjectsStart)
{
    CTestThread thread([] {});
    CapturedLog log;
    EXPECT_FALSE(thread.Start());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Could not create thread!"), std::string::npos);
}

TEST(Thread, PriorityNeedsAThread)
{
    auto gate = std::make_shared<Gate>();
    auto thread = std::make_shared<CTestThread>([gate] { gate->WaitOpen(); });
    {
        CapturedLog log;
        EXPECT_FALSE(thread->SetPriority(CThread::PriorityBelowNormal));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("Cannot set priority of NULL thread."), std::string::npos);
    }
    ASSERT_TRUE(thread->Start());
    EXPECT_TRUE(thread->SetPriority(CThread::PriorityBelowNormal));
    gate->Open();
    EXPECT_TRUE(thread->Join(60000));
}

TEST(NoMfcMutex, IsRecursiveForItsOwner)
{
    CNoMfcMutex mutex;
    EXPECT_TRUE(mutex.Lock());
    EXPECT_TRUE(mutex.Lock());
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(mutex.Unlock());

    bool lockedElsewhere = false;
    std::thread([&] {
        CNoMfcLock lock(mutex);
        lockedElsewhere = true;
    }).join();
    EXPECT_TRUE(lockedElsewhere) << "two locks and two unlocks leave it free";
}

TEST(NoMfcEvent, StartsSignalledAndFollowsItsResetMode)
{
    CNoMfcEvent manual(CNoMfcEvent::ManualReset);
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0)) << "a manual event stays set";
    EXPECT_FALSE(manual.ResetAndWait(10));
    manual.Set();
    EXPECT_TRUE(manual.Wait(0));

    CNoMfcEvent automatic(CNoMfcEvent::AutoReset);
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(10)) << "an automatic event clears as it releases";

    std::thread setter([&automatic] { automatic.Set(); });
    EXPECT_TRUE(automatic.Wait(60000));
    setter.join();
}

TEST(NoMfcCondition, TheFirstWaitReturnsAtOnceAndSignalsWakeWaiters)
{
    CNoMfcCondition condition;
    CNoMfcMutex outside;
    EXPECT_FALSE(condition.Signal()) << "nobody waits";

    CNoMfcLock lock(outside);
    condition.Wait(outside, 60000); // the event starts signalled

    std::atomic<bool> woken{false};
    std::thread waiter([&] {
        CNoMfcLock inner(outside);
        condition.Wait(outside, 60000);
        woken = true;
    });
    // The waiter holds the outside mutex only until it waits.
    bool signalled = false;
    outside.Unlock();
    for (int i = 0; i < 6000 && !signalled; ++i) {
        signalled = condition.Signal();
        if (!signalled)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    waiter.join();
    outside.Lock();
    EXPECT_TRUE(signalled);
    EXPECT_TRUE(woken);
}
