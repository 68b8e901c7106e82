// The communications thread takes remote control of the emulated tuner and learns the tool and
// its vehicle: the mode entry, the tool's information and protocol version, the analog inputs,
// the vehicle, the health check and the legacy tool.
#include "CommThreadTestSupport.h"
#include "TestSupport.h"
#include "util/StringTable.h"

namespace {

using CommPost::ID_COMM_TOOL_INFO_READY;
using CommPost::ID_COMM_VEHICLE_INFO_READY;
using CommPost::WM_BINARY_STREAM_MODE_ENTERED;
using CommPost::WM_COMM_RESULT;
using CommPost::WM_XMLRPC_MODE_ENTERED;

const uintptr_t kDiagnosticsDone = 32818;
const uintptr_t kDiagnosticsFailed = 32819;

// What the main window was told, in order, as "message/wParam".
std::vector<std::string> Sequence(const std::vector<PostedMessage>& posted)
{
    std::vector<std::string> sequence;
    for (const PostedMessage& post : posted)
        sequence.push_back(std::to_string(post.message) + "/" + std::to_string(post.wParam));
    return sequence;
}

std::string Entry(uint32_t message, uintptr_t wParam)
{
    return std::to_string(message) + "/" + std::to_string(wParam);
}

std::string VersionWarning(const std::string& version)
{
    return "Your tool has firmware RPC Version " + version +
           ".<BR/>This application is built for version 1.4.<BR/>You should upgrade the lesser version before "
           "proceeding.";
}

TEST_F(CommThreadTest, AnXmlToolIsTakenUnderRemoteControlAndItsToolAndVehicleAreRead)
{
    CEmulatedTuner& tuner = AddTuner();
    StartThread();
    ASSERT_TRUE(WaitReady());
    ASSERT_TRUE(WaitUntil([this] { return poster.Results(ID_COMM_VEHICLE_INFO_READY) == 1; }));

    EXPECT_EQ(tuner.QueriesSeen(), (std::vector<std::string>{"get_tool_info", "query_interface", "get_analog_config",
                                                             "query_interface", "get_vehicle_id"}));
    EXPECT_EQ(Sequence(poster.Posted()), (std::vector<std::string>{Entry(WM_XMLRPC_MODE_ENTERED, 1),
                                                                   Entry(WM_COMM_RESULT, ID_COMM_TOOL_INFO_READY),
                                                                   Entry(WM_COMM_RESULT, ID_COMM_VEHICLE_INFO_READY)}));
    EXPECT_TRUE(thread->IsXmlRpcMode());
    EXPECT_FALSE(thread->IsBinaryStreamMode());
    EXPECT_TRUE(thread->IsFileListSupported());
    EXPECT_FALSE(thread->IsNoVehicle());
    EXPECT_FALSE(thread->IsQueryingVehicle());
    EXPECT_EQ(thread->GetDriverState(), CDriver::LinkGood);

    CXmlDom tool;
    thread->CloneToolInfo(tool);
    EXPECT_EQ(tool.XPathString("//ravl_version/@part"), "4100");
    CXmlDom vehicle;
    thread->CloneVehicleInfo(vehicle);
    EXPECT_EQ(vehicle.XPathString("//get_vehicle_id/@vin"), "1G1YY26U365112345");
    const CAnalogInputVector inputs = thread->GetAnalogInputs();
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].name, "Wideband AFR");

    for (const char* status : {"Searching for a connected tool...", "Acquiring tool remote control...",
                               "Acquiring tool information...", "Acquiring vehicle information..."})
        EXPECT_TRUE(page.Showed("STATUS", status)) << status;
    EXPECT_EQ(tuner.ModeRequests(), 1);
}

// The tool's protocol version must be 1.4 or more; an older one, or none, is shown on the page
// (the tool's text as text), and after the pause the thread leaves the tool and searches anew.
TEST(CommThreadProtocol, OlderFirmwareIsRefusedAfterItsInformationIsPosted)
{
    struct Case
    {
        const char* version;
        bool accepted;
        const char* shown; // as the page shows it
    };
    const Case cases[] = {
        {"1.4", true, ""},
        {"1.6", true, ""},
        {"1.39", false, "1.39"},
        {"1.3", false, "1.3"},
        {"", false, ""}, // no attribute
        {"1.3<BR/>Flash now", false, "1.3&lt;BR/&gt;Flash now"},
    };
    for (const Case& test : cases) {
        ThreadRig run;
        ToolSimConfig config = QuickTunerConfig();
        config.identity.rpcProtocol = test.version;
        CEmulatedTuner& tuner = run.AddTuner(config);
        run.StartThread();
        if (test.accepted) {
            ASSERT_TRUE(WaitUntil([&] { return run.thread->IsVehicleInfoValid(); })) << test.version;
            EXPECT_EQ(CountOf(tuner.QueriesSeen(), "get_tool_info"), 1u) << test.version;
            EXPECT_FALSE(run.page.ShowedStartOf("ERROR", "Your tool has firmware")) << test.version;
            continue;
        }
        // Refused, left and found again.
        ASSERT_TRUE(WaitUntil([&] { return CountOf(tuner.QueriesSeen(), "get_tool_info") >= 2; })) << test.version;
        EXPECT_TRUE(run.page.Showed("ERROR", VersionWarning(test.shown))) << test.version;
        EXPECT_GE(run.poster.Results(ID_COMM_TOOL_INFO_READY), 1u) << test.version;
        const std::vector<std::string> queries = tuner.QueriesSeen();
        const auto left = std::find(queries.begin(), queries.end(), "exit_rpc_loop");
        ASSERT_NE(left, queries.end()) << test.version;
        EXPECT_EQ(std::count(queries.begin(), left, "get_tool_info"), 1) << test.version;
        EXPECT_EQ(CountOf(queries, "get_vehicle_id"), 0u) << test.version;
        EXPECT_GE(tuner.ModeRequests(), 2) << test.version;
    }
}

// The analog inputs are asked for only when the tool says it offers them; otherwise they keep
// what they had.
TEST(CommThreadAnalogInputs, AreReadOnlyWhenTheToolOffersThem)
{
    struct Case
    {
        std::set<std::string> withdrawn;
        size_t analogQueries;
        size_t inputs;
        bool fileList;
    };
    const Case cases[] = {
        {{}, 1, 2, true},
        {{"get_analog_config"}, 0, 0, true},
        {{"file_list_directory"}, 1, 2, false},
    };
    for (const Case& test : cases) {
        ThreadRig run;
        ToolSimConfig config = QuickTunerConfig();
        config.faults.withdrawnInterfaces = test.withdrawn;
        CEmulatedTuner& tuner = run.AddTuner(config);
        run.StartThread();
        ASSERT_TRUE(run.WaitReady());
        EXPECT_EQ(CountOf(tuner.QueriesSeen(), "get_analog_config"), test.analogQueries);
        EXPECT_EQ(run.thread->GetAnalogInputs().size(), test.inputs);
        EXPECT_EQ(run.thread->IsFileListSupported(), test.fileList);
    }
}

// A tool without a vehicle answers get_vehicle_id with a bad status: the thread stops asking,
// also across a reconnection, until the vehicle is forgotten; commands run meanwhile.
TEST_F(CommThreadTest, NoVehicleStopsVehicleQueriesUntilTheVehicleIsCleared)
{
    ToolSimConfig config = QuickTunerConfig();
    config.identity.vehiclePresent = false;
    CEmulatedTuner& tuner = AddTuner(config);
    CommThreadSettings settings = QuickThreadSettings();
    settings.timings.idleStatusCheckMs = 30;
    StartThread(settings);
    ASSERT_TRUE(WaitReady());
    EXPECT_TRUE(thread->IsNoVehicle());
    EXPECT_TRUE(page.Showed("ERROR", "TODO - No vehicle present."));
    EXPECT_FALSE(thread->IsVehicleInfoValid());
    // A bad status is retried as any other: one query is three requests.
    const size_t oneQuery = CountOf(tuner.QueriesSeen(), "get_vehicle_id");
    EXPECT_EQ(oneQuery, 3u);
    thread->AddCommand(RequestOf("get_diagnostics", kDiagnosticsDone, kDiagnosticsFailed));
    ASSERT_TRUE(poster.WaitForResult(kDiagnosticsDone));

    // The tool stops answering its health check: the thread leaves it and finds it again.
    ToolSimFaults faults;
    faults.silentQueries = {{"get_status", 3}};
    tuner.SetFaults(faults);
    ASSERT_TRUE(WaitUntil([&] { return CountOf(tuner.QueriesSeen(), "get_tool_info") >= 2 && WaitReady(); }));
    ASSERT_TRUE(WaitUntil([&] { return tuner.ModeRequests() >= 2; }));
    EXPECT_TRUE(thread->IsNoVehicle());
    EXPECT_EQ(CountOf(tuner.QueriesSeen(), "get_vehicle_id"), oneQuery);
    EXPECT_EQ(poster.Results(ID_COMM_VEHICLE_INFO_READY), 0u);

    thread->ClearVehicleInfo();
    ASSERT_TRUE(WaitUntil([&] { return CountOf(tuner.QueriesSeen(), "get_vehicle_id") == 2 * oneQuery; }));
    ASSERT_TRUE(WaitReady());
    EXPECT_TRUE(thread->IsNoVehicle());
}

// A vehicle query that the tool never answers: the thread tells the tool to leave remote
// control all the same, shows the failure and searches again.
TEST_F(CommThreadTest, AVehicleQueryTimeOutForcesAShutDown)
{
    CapturedLog log;
    ToolSimConfig config = QuickTunerConfig();
    config.faults.silentQueries = {{"get_vehicle_id", 3}};
    CEmulatedTuner& tuner = AddTuner(config);
    StartThread();
    ASSERT_TRUE(WaitUntil([this] { return poster.Results(ID_COMM_VEHICLE_INFO_READY) == 1; }));
    const std::vector<std::string> queries = tuner.QueriesSeen();
    const std::vector<std::string> expected = {"get_tool_info",   "query_interface", "get_analog_config",
                                               "query_interface", "get_vehicle_id",  "get_vehicle_id",
                                               "get_vehicle_id",  "exit_rpc_loop",   "get_tool_info"};
    ASSERT_GE(queries.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), queries.begin()));
    EXPECT_TRUE(page.Showed("ERROR", LoadResString(54)));
    EXPECT_TRUE(page.Showed("STATUS", "Shutting down communications..."));
    EXPECT_EQ(log.CountContaining("GetVehicleInfo ERROR"), 1u);
    EXPECT_EQ(tuner.ModeRequests(), 2);
    const auto pages = page.Pages();
    EXPECT_NE(std::find(pages.begin(), pages.end(), std::make_pair(std::string("WELCOME.HTM"), 5)), pages.end());
}

// After the idle time the thread asks the tool for its status. Any reply proves the tool is
// there; none ends the connection and the search begins again.
TEST(CommThreadHealthCheck, TheIdleToolIsAskedForItsStatus)
{
    struct Case
    {
        const char* what;
        ToolSimFaults faults;
        bool healthy;
    };
    ToolSimFaults malformed;
    malformed.malformedReplies = 1;
    ToolSimFaults wrongSeq;
    wrongSeq.wrongSeqReplies = 1;
    ToolSimFaults badStatus;
    badStatus.failingQueries = {"get_status"};
    ToolSimFaults silent;
    silent.silentQueries = {{"get_status", 3}};
    const Case cases[] = {
        {"a good reply", ToolSimFaults(), true},
        {"a malformed reply", malformed, true},
        {"a wrong sequence id", wrongSeq, true},
        {"a bad status", badStatus, true},
        {"no reply", silent, false},
    };
    for (const Case& test : cases) {
        ThreadRig run;
        CapturedLog log;
        CEmulatedTuner& tuner = run.AddTuner();
        CommThreadSettings settings = QuickThreadSettings();
        settings.timings.idleStatusCheckMs = 20;
        run.StartThread(settings);
        ASSERT_TRUE(run.WaitReady()) << test.what;
        tuner.SetFaults(test.faults);
        if (test.healthy) {
            // The faulty answer and two good ones: still the first connection.
            ASSERT_TRUE(WaitUntil([&] { return CountOf(tuner.QueriesSeen(), "get_status") >= 3; })) << test.what;
            EXPECT_EQ(tuner.ModeRequests(), 1) << test.what;
            EXPECT_EQ(log.CountContaining("Not Healthy!!!!!"), 0u) << test.what;
            continue;
        }
        ASSERT_TRUE(WaitUntil([&] { return tuner.ModeRequests() >= 2; })) << test.what;
        EXPECT_EQ(log.CountContaining("Not Healthy!!!!!"), 1u);
        EXPECT_TRUE(run.page.Showed("ERROR", "Connection to tool interrupted!"));
        ASSERT_TRUE(run.WaitReady());
    }
}

// Commands keep the tool busy: no status is asked for before the idle time has passed.
TEST_F(CommThreadTest, NoHealthCheckBeforeTheIdleTime)
{
    CEmulatedTuner& tuner = AddTuner();
    CommThreadSettings settings = QuickThreadSettings();
    settings.timings.idleStatusCheckMs = 60000;
    StartThread(settings);
    ASSERT_TRUE(WaitReady());
    for (int n = 1; n <= 5; ++n) {
        thread->AddCommand(RequestOf("get_diagnostics", kDiagnosticsDone, kDiagnosticsFailed));
        ASSERT_TRUE(poster.WaitForResult(kDiagnosticsDone, static_cast<size_t>(n)));
    }
    EXPECT_EQ(CountOf(tuner.QueriesSeen(), "get_status"), 0u);
}

// A tool that answers the remote-control request with nothing the program knows is shown as
// old firmware and left; it is tried again on the next search.
TEST_F(CommThreadTest, AToolWithoutAKnownModeAnswerIsLeftAndTriedAgain)
{
    CapturedLog log;
    ToolSimConfig config = QuickTunerConfig();
    config.faults.junkModeAnswers = 50; // as many as the request is ever tried
    CEmulatedTuner& tuner = AddTuner(config);
    StartThread();
    ASSERT_TRUE(WaitReady());
    EXPECT_TRUE(page.Showed("ERROR", LoadResString(50)));
    EXPECT_EQ(log.CountContaining("This tool appears to be an old version."), 1u);
    EXPECT_EQ(tuner.ModeRequests(), 51);
    EXPECT_EQ(poster.Count(WM_XMLRPC_MODE_ENTERED, 1), 1u);
}

// A tool whose information never arrives intact is left and searched for again.
TEST_F(CommThreadTest, MalformedToolInformationIsRefused)
{
    CapturedLog log;
    ToolSimConfig config = QuickTunerConfig();
    config.faults.malformedReplies = 3; // the query and its two retries
    CEmulatedTuner& tuner = AddTuner(config);
    StartThread();
    ASSERT_TRUE(WaitReady());
    EXPECT_TRUE(page.Showed("ERROR", LoadResString(53)));
    EXPECT_EQ(log.CountContaining("GetToolInfo ERROR"), 1u);
    EXPECT_EQ(CountOf(tuner.QueriesSeen(), "get_tool_info"), 4u);
    EXPECT_EQ(tuner.ModeRequests(), 2);
}

// A legacy tool enters the binary stream mode; built-in descriptions stand for its information,
// and the vehicle is reported before the tool.
TEST_F(CommThreadTest, ALegacyToolGetsBuiltInInformation)
{
    CEmulatedTuner& tuner = AddTuner(QuickTunerConfig(ToolSimConfig::Kind::LegacyTool));
    StartThread();
    ASSERT_TRUE(WaitReady());
    ASSERT_TRUE(WaitUntil([this] { return poster.Results(ID_COMM_TOOL_INFO_READY) == 1; }));
    EXPECT_EQ(Sequence(poster.Posted()), (std::vector<std::string>{Entry(WM_BINARY_STREAM_MODE_ENTERED, 1),
                                                                   Entry(WM_COMM_RESULT, ID_COMM_VEHICLE_INFO_READY),
                                                                   Entry(WM_COMM_RESULT, ID_COMM_TOOL_INFO_READY)}));
    EXPECT_TRUE(thread->IsBinaryStreamMode());
    EXPECT_FALSE(thread->IsXmlRpcMode());
    EXPECT_EQ(tuner.GetMode(), CEmulatedTuner::Mode::BinaryStream);
    CXmlDom tool;
    thread->CloneToolInfo(tool);
    EXPECT_EQ(tool.XPathString("//ravl_version/@part"), "u0000");
    CXmlDom vehicle;
    thread->CloneVehicleInfo(vehicle);
    EXPECT_EQ(vehicle.XPathString("//get_vehicle_id/@transport_bus"), "Binary");
    EXPECT_TRUE(tuner.QueriesSeen().empty());
}

// Before any reply there is nothing to copy: the target stays as it was.
TEST_F(CommThreadTest, CopiesBeforeAnyReplyLeaveTheTargetAlone)
{
    StartThread(); // no ports: it never connects
    CXmlDom target("<kept/>");
    thread->CloneToolInfo(target);
    thread->CloneVehicleInfo(target);
    EXPECT_EQ(target.RootElement()->ValueStr(), "kept");
    EXPECT_TRUE(thread->GetAnalogInputs().empty());
}

} // namespace
