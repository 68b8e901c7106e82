#include "util/RunningInstanceLock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

TEST(RunningInstanceLock, OnlyTheFirstCopyOwnsTheLockUntilItEnds)
{
    ScopedTempDir runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path());
    EXPECT_EQ(CRunningInstanceLock::LockFilePath("Velmora.3.3"), runtime.Path() + "/Velmora.3.3.lock");

    CRunningInstanceLock first;
    ASSERT_TRUE(first.Acquire("Velmora.3.3"));
    {
        CRunningInstanceLock second;
        EXPECT_FALSE(second.Acquire("Velmora.3.3"));
        EXPECT_FALSE(second.IsOwner());
    }
    first.Release();
    CRunningInstanceLock third;
    EXPECT_TRUE(third.Acquire("Velmora.3.3"));
}

TEST(RunningInstanceLock, WithoutARuntimeFolderTheTemporaryFolderServes)
{
    ScopedEnv env("XDG_RUNTIME_DIR", nullptr);
    // A name of this test's own: the program's tests may hold the program's lock meanwhile.
    const std::string name = "VelmoraLockTest-" + std::to_string(getpid());
    const std::string path = CRunningInstanceLock::LockFilePath(name);
    EXPECT_NE(path.find("/" + name + "-"), std::string::npos) << path;
    CRunningInstanceLock lock;
    EXPECT_TRUE(lock.Acquire(name));
    lock.Release();
    std::remove(path.c_str());
}
