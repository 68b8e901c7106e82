#include "TestSupport.h"
#include "util/RunningInstanceLock.h"

#include <gtest/gtest.h>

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
    const std::string path = CRunningInstanceLock::LockFilePath("Velmora.3.3");
    EXPECT_NE(path.find("/Velmora.3.3-"), std::string::npos) << path;
    CRunningInstanceLock lock;
    EXPECT_TRUE(lock.Acquire("Velmora.3.3"));
}
