#include "util/EventLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

TEST(EventLog, LinesHaveTheShortAndLongForms)
{
    struct Case
    {
        int level;
        const char* name;
    };
    const Case cases[] = {{0, "Info"}, {1, "Warning"}, {2, "Error"}, {3, "Assert"}, {4, "Bad Type"}, {-1, "Bad Type"}};
    for (const Case& c : cases) {
        CapturedLog log;
        g_EventLog.Write(c.level, "short text");
        g_EventLog.Write(c.level, "./util/Thread.cpp", 42, "CThread::Start", "long text");
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 2u) << c.name;
        EXPECT_TRUE(std::regex_match(lines[0], std::regex(std::string("\\d+ ") + c.name + ": short text"))) << lines[0];
        EXPECT_TRUE(std::regex_match(
            lines[1],
            std::regex(std::string("\\d+ ") + c.name + ": \\./util/Thread\\.cpp, line 42, CThread::Start, long text")))
            << lines[1];
    }
}

TEST(EventLog, ConvenienceCallsWriteTheirLevelAndFixedTexts)
{
    CapturedLog log;
    g_EventLog.Info("i");
    g_EventLog.Warning("w");
    g_EventLog.Error(VLOG_PLACE, "CTest::Error", "e");
    g_EventLog.UnknownException("f.cpp", 7, "CTest::Catch");
    EXPECT_TRUE(g_EventLog.Assert("f.cpp", 8, "CTest::Check"));
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find(" Info: i"), std::string::npos);
    EXPECT_NE(lines[1].find(" Warning: w"), std::string::npos);
    EXPECT_TRUE(std::regex_search(lines[2], std::regex(" Error: \\S*EventLogTest\\.cpp, line \\d+, CTest::Error, e$")))
        << lines[2];
    EXPECT_NE(lines[3].find(" Error: f.cpp, line 7, CTest::Catch, An unknown exception ocurred."), std::string::npos);
    EXPECT_NE(lines[4].find(" Assert: f.cpp, line 8, CTest::Check, Assertion Failed!"), std::string::npos);
}

TEST(EventLog, NothingIsWrittenWithoutATarget)
{
    CapturedLog log;
    g_EventLog.SetTarget(nullptr);
    g_EventLog.Error("dropped");
    g_EventLog.SetTarget(&log);
    g_EventLog.Error("kept");
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("kept"), std::string::npos);
}

TEST(EventLog, LongTextsAreKeptWholeUpTo64KiBAndCutBeyondOnACharacter)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string kept;
    };
    const std::string euro = "\xE2\x82\xAC";
    std::string euros;
    while (euros.size() < 65536 + 6)
        euros += euro;
    const Case cases[] = {
        {"10,000 bytes", std::string(10000, 'x'), std::string(10000, 'x')},
        {"exactly 64 KiB", std::string(65536, 'y'), std::string(65536, 'y')},
        {"9,000,000 bytes", std::string(9000000, 'z'), std::string(65536, 'z') + " [8934464 more bytes left out]"},
        // 65,536 is no character boundary here: the cut steps back to the last whole character.
        {"UTF-8", euros, euros.substr(0, 65535) + " [" + std::to_string(euros.size() - 65535) + " more bytes left out]"},
    };
    for (const Case& c : cases) {
        CapturedLog log;
        g_EventLog.Info(c.text);
        g_EventLog.Warning(VLOG_PLACE, "CTest::Long", c.text);
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 2u) << c.name;
        for (const std::string& line : lines) {
            const size_t text = line.find(c.kept);
            ASSERT_NE(text, std::string::npos) << c.name;
            EXPECT_EQ(text + c.kept.size(), line.size()) << c.name;
        }
    }
}

TEST(FormatLogText, FormatsAndCutsAt4095Characters)
{
    EXPECT_EQ(FormatLogText("seq=%d", 12), "seq=12");
    const std::string longText(5000, 'a');
    EXPECT_EQ(FormatLogText("%s", longText.c_str()), std::string(4095, 'a'));
}

TEST(FormatLogText, ThrowFormattedThrowsTheText)
{
    try {
        ThrowFormatted("%s\n   %s, line %d of %s", "Bad record", "CBinaryLogFile::Read", 12, "data/BinaryLogFile.cpp");
        FAIL() << "nothing thrown";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "Bad record\n   CBinaryLogFile::Read, line 12 of data/BinaryLogFile.cpp");
    }
}

TEST(EventLog, LinesFromManyThreadsAllArriveWhole)
{
    CapturedLog log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i)
                g_EventLog.Info(FormatLogText("thread %d line %d", t, i));
        });
    }
    for (auto& thread : threads)
        thread.join();
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2000u);
    for (const auto& line : lines)
        EXPECT_TRUE(std::regex_match(line, std::regex("\\d+ Info: thread \\d line \\d+"))) << line;
}
