#pragma once
// Where the system gives no new thread: a process whose address space is bounded to what it maps
// already and a little more cannot map a thread's stack (8 MiB), so std::thread throws
// std::system_error, while small allocations still succeed. A process that has ended threads
// before keeps their stacks for new ones, so a test bounds a new process of its own: a death
// test in the "threadsafe" style, which starts the test program anew for the statement.
// The address checkers reserve address space as they go, so their builds do not run it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORA_SANITIZED_BUILD 1
#endif
#endif

inline constexpr bool kRefusesThreadStarts =
#ifdef VELMORA_SANITIZED_BUILD
    false;
#else
    true;
#endif

// The bytes of address space the process maps now.
inline size_t MappedAddressSpace()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    size_t kilobytes = 0;
    char line[256];
    while (status && std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmSize:", 7) == 0)
            kilobytes = std::strtoull(line + 7, nullptr, 10);
    }
    if (status)
        std::fclose(status);
    return kilobytes * 1024;
}

// Bounds the process's address space to what it maps and moreBytes; exits with 254 when it
// cannot.
inline void RefuseThreadStarts(size_t moreBytes)
{
    const rlimit limit{MappedAddressSpace() + moreBytes, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(254);
}

// Runs statement in a new process whose address space is bounded so, and expects it to exit
// with 0 on its own (a step that throws or crashes does not).
#define EXPECT_EXIT_WHERE_NO_THREAD_STARTS(moreBytes, statement)                                                       \
    do {                                                                                                               \
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";                                                        \
        EXPECT_EXIT(                                                                                                   \
            {                                                                                                          \
                RefuseThreadStarts(moreBytes);                                                                         \
                statement;                                                                                             \
            },                                                                                                         \
            ::testing::ExitedWithCode(0), "");                                                                         \
    } while (false)
