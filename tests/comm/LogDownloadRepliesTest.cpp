// The tool's answers that a log download reads: the list of its logs, whose names become file
// names on this computer, and the reply that carries a log or the reason it does not.
#include "comm/LogDownloadReply.h"
#include "comm/LogFileList.h"
#include "data/LogData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LogFileList, TakesTheCountAndTheNamesInTheToolsOrder)
{
    CLogFileList list;
    ASSERT_TRUE(list.Read("<ravl_rpc seq='3'><ravl_rpc_response query='file_list_directory' status='Success'>"
                          "<file_list dir='data_logs' count='3'><file name='LOG0009'/><file name='LOG0001'/>"
                          "<file name='a.b'/></file_list></ravl_rpc_response></ravl_rpc>"));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetNames(), (std::vector<std::string>{"LOG0009", "LOG0001", "a.b"}));
    EXPECT_EQ(list.GetRefusedCount(), 0);
}

TEST(LogFileList, RepliesWithoutAListOrWithoutACount)
{
    struct Case
    {
        const char* reply;
        bool hasList;
        int count;
        size_t names;
    };
    const Case cases[] = {
        {"not xml", false, 0, 0},
        {"", false, 0, 0},
        {"<ravl_rpc><ravl_rpc_response status='Failure'/></ravl_rpc>", false, 0, 0},
        {"<file_list/>", true, 0, 0},
        {"<file_list count='0'><file name='LOG1'/></file_list>", true, 0, 1},
        {"<file_list count='-4'/>", true, 0, 0},
        {"<file_list count='many'><file name='LOG1'/></file_list>", true, 0, 1},
        {"<file_list count='2'><file/><file name='LOG1'/></file_list>", true, 2, 1},
    };
    for (const Case& c : cases) {
        CLogFileList list;
        EXPECT_EQ(list.Read(c.reply), c.hasList) << c.reply;
        EXPECT_EQ(list.GetCount(), c.count) << c.reply;
        EXPECT_EQ(list.GetNames().size(), c.names) << c.reply;
    }
}

// Every name the tool gives ends up as "<folder>/<name>.LOG": it must stay one file there.
TEST(LogFileList, NamesThatWouldLeaveTheFolderAreRefused)
{
    struct Case
    {
        std::string name;
        bool safe;
    };
    const Case cases[] = {
        {"LOG0001", true},
        {"a..b", true},
        {".hidden", true},
        {std::string(CLogFileList::kMaxNameLength, 'L'), true},
        {"", false},
        {".", false},
        {"..", false},
        {"../LOG0001", false},
        {"/etc/passwd", false},
        {"sub/LOG0001", false},
        {"LOG0001/", false},
        {"..\\LOG0001", false},
        {"LOG\x01", false},
        {"LOG\n1", false},
        {"LOG\x7f", false},
        {std::string(CLogFileList::kMaxNameLength + 1, 'L'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLogFileList::IsSafeName(c.name), c.safe) << c.name;

    CLogFileList list;
    ASSERT_TRUE(list.Read("<file_list count='4'><file name='../up'/><file name='LOG1'/><file name='/abs'/>"
                          "<file name=''/></file_list>"));
    EXPECT_EQ(list.GetNames(), std::vector<std::string>{"LOG1"});
    EXPECT_EQ(list.GetRefusedCount(), 3);
}

// What the user is told when the reply brings no log; text that is no reply keeps the caller's
// message.
TEST(LogDownloadReply, RepliesWithoutALogGiveTheirReason)
{
    const std::string kept = "Downloaded file has incorrect format.";
    struct Case
    {
        const char* reply;
        std::string message;
    };
    const Case cases[] = {
        {"", kept},
        {"plain text", kept},
        {"<ravl_rpc seq='1'><ravl_rpc_response query='get_log_data' status='Busy'/>", kept},
        {"<ravl_rpc seq='1'><ravl_rpc_response query='get_log_data' status='File Not Found'/></ravl_rpc>",
         "The problem reported was: 'File Not Found'"},
        {"<ravl_rpc seq='1'><ravl_rpc_response query='get_log_data' status='SUCCESS'/></ravl_rpc>", kept},
        {"<ravl_rpc seq='1'/>", "The problem reported was: ''"},
        {"<ravl_rpc><log_data version='1.0' error='Log memory corrupted'/></ravl_rpc>", "Log memory corrupted"},
        {"<ravl_rpc><log_data version='1.0' error=''/></ravl_rpc>", "Unable to extract log file contents."},
        {"<ravl_rpc><log_data version='1.0'/></ravl_rpc>", "Unable to extract log file contents."},
    };
    for (const Case& c : cases) {
        CLogData log;
        std::string message = kept;
        EXPECT_FALSE(CLogDownloadReply::Read(c.reply, log, nullptr, message)) << c.reply;
        EXPECT_EQ(message, c.message) << c.reply;
        EXPECT_FALSE(log.HasSamples()) << c.reply;
    }
}
