// The update check against a server on 127.0.0.1 that each test starts, with a certificate
// authority and signers made for the test.
#include "TestHttpServer.h"
#include "TestSigner.h"
#include "TestSupport.h"
#include "comm/HTTPConnectThread.h"
#include "comm/InstallerSignature.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <tuple>

#include <sys/stat.h>

namespace {

const char* const kSigner = "Quorvex Software";
const char* const kInstallerPath = "/files/Velmora_3.4.5.0.exe";
// The exact first prompt. Tests compare whole event strings, so any change to this wording breaks
// them.
const char* const kFirstQuestion =
    "Velmora Version 3.4.5.0 is available on the Quorvex website. Update and Install now?";
// The prompt asked after the installer and its signature have been fetched. Only yes to both
// prompts leads on to the starter.
const char* const kSecondQuestion = "Download complete. Install Now ?";

// The user interface as the check sees it: what it was asked and told, in order, and the
// answers a test gives.
class FakeUi : public IMainWindowPoster, public IUpdatePrompter
{
public:
    // Answers are used front first, one for each AskToUpdate. Once they run out, every further
    // question is answered no.
    explicit FakeUi(std::deque<bool> answers = {}) : m_answers(std::move(answers)) {}

    // Records the post as one event line. The text is appended only when present, so "post 32805
    // 32894" is a post without text. Reports success to every sender.
    bool Post(uint32_t message, uintptr_t wParam, std::unique_ptr<std::string> text) override
    {
        Add("post " + std::to_string(message) + " " + std::to_string(wParam) + (text ? " " + *text : ""));
        return true;
    }
    // Takes the lock itself rather than calling Add, so the question is recorded and its answer
    // popped under one hold of the lock.
    bool AskToUpdate(const std::string& text) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.push_back("ask " + text);
        if (m_answers.empty())
            return false;
        const bool ok = m_answers.front();
        m_answers.pop_front();
        return ok;
    }
    // Failures go into the same ordered list as questions and posts, so a test can see where in
    // the sequence a failure fell.
    void ReportUpdateFailure(const std::string& text) override { Add("failure " + text); }
    // Public so the recording starter can put its own "start" line among the UI's events.
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.push_back(event);
    }
    // Returns a copy made under the lock, because the check's thread may still add events while a
    // test reads them.
    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events;
    }

private:
    // Mutable so that the const Events can lock it.
    mutable std::mutex m_lock;
    std::deque<bool> m_answers;
    std::vector<std::string> m_events;
};

// Returns the permission bits in octal, e.g. "700" for a folder made with 0700, or "missing".
// lstat reports a symbolic link itself, not the file it points to.
std::string ModeOf(const std::string& path)
{
    struct stat info
    {
    };
    if (lstat(path.c_str(), &info) != 0)
        return "missing";
    // The mask 07777 leaves at most four octal digits, so eight bytes hold the text and its
    // terminator.
    char text[8];
    snprintf(text, sizeof text, "%o", static_cast<unsigned>(info.st_mode & 07777));
    return text;
}

class UpdateCheck : public testing::Test
{
protected:
    // The authority's certificate is written before any test runs, so Settings can name m_caFile.
    // The default installer is a shell script, so the real start path can run it.
    UpdateCheck()
    {
        m_ca.WriteCaFile(m_caFile);
        m_installer = "#!/bin/sh\n# the installer of Velmora 3.4.5.0\n";
    }

    UpdateCheckSettings Settings() const
    {
        UpdateCheckSettings settings;
        settings.host = m_server.Host();
        settings.expectedSigner = kSigner;
        settings.caFile = m_caFile;
        settings.downloadLimit = 100000;
        settings.runningVersion = "Velmora Version 3.4.4.28";
        return settings;
    }

    // The server offers the installer at that path, signed by the test's signer.
    void Offer(const std::string& url)
    {
        // The query at "/" is answered with one update element whose name matches the program and
        // whose URL is the given one.
        m_server.Serve("/", 200, "<quorvex_rpc_reply><update name='Velmora' url='" + url + "'/></quorvex_rpc_reply>");
    }
    // Serves the current m_installer and a signature over exactly those bytes. Calling it again
    // after m_installer changes replaces both.
    void ServeSignedInstaller()
    {
        m_server.Serve(kInstallerPath, 200, m_installer);
        m_server.Serve(std::string(kInstallerPath) + ".p7s", 200, m_ca.Sign(m_installer, kSigner));
    }

    // A starter that notes what it was given and how the file it was given looked then.
    CHTTPConnectThread::InstallerStarter RecordingStarter(FakeUi& ui, bool starts)
    {
        // Holds ui by reference, so the FakeUi must outlive the check's thread. It records the
        // folder's and file's modes and the file's bytes at the moment of starting. Returning
        // false with an error drives the failure report.
        return [&ui, starts](const std::string& path, std::string& error) {
            const std::string folder = std::filesystem::path(path).parent_path().string();
            ui.Add("start " + ModeOf(folder) + " " + ModeOf(path) + " " + ReadFileBytes(path));
            if (!starts)
                error = "no such program";
            return starts;
        };
    }

    // Runs a check until its thread ends by itself.
    void RunCheck(const UpdateCheckSettings& settings, FakeUi& ui, CHTTPConnectThread::InstallerStarter starter)
    {
        // One FakeUi serves as both the poster and the prompter, so posts and questions share one
        // ordered event list.
        const std::shared_ptr<CHTTPConnectThread> thread =
            CHTTPConnectThread::CreateThread(settings, &ui, &ui, std::move(starter));
        ASSERT_NE(thread, nullptr);
        // A check that hangs fails the test here instead of blocking the whole suite.
        ASSERT_TRUE(thread->Join(60000));
        thread->Terminate();
    }

    // The private folders the checks left in the temporary folder.
    std::vector<std::string> FoldersLeft() const
    {
        // Every entry in the temporary folder counts, since m_tmpdir points TMPDIR there. Tests
        // delete leftovers after each case so the next count starts at zero.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_temp.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Members initialise in declaration order. The two folders therefore exist before m_tmpdir and
    // m_caFile read their paths, and m_ca exists before the constructor writes its file.
    ScopedTempDir m_temp;
    ScopedTempDir m_home;
    ScopedEnv m_tmpdir{"TMPDIR", m_temp.Path()};
    // Keeps requests to the loopback server away from any proxy the environment may name.
    ScopedEnv m_noProxy{"no_proxy", "127.0.0.1"};
    std::string m_caFile = m_home.Path() + "/ca.pem";
    TestSigner m_ca{"Velmora Test CA"};
    TestHttpServer m_server;
    CapturedLog m_log;
    std::string m_installer;
};

} // namespace

TEST_F(UpdateCheck, AsksWithThePostOfTheQueryAndEndsWithoutAnOffer)
{
    ASSERT_TRUE(m_server.IsRunning());
    // An empty reply element offers nothing, so the yes answer prepared in ui is never used and
    // nothing is recorded.
    m_server.Serve("/", 200, "<quorvex_rpc_reply/>");
    FakeUi ui({true});
    RunCheck(Settings(), ui, RecordingStarter(ui, true));

    const std::vector<TestHttpServer::Request> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/");
    EXPECT_EQ(requests[0].headers.at("user-agent"), "VelmoraUpdateQuery");
    EXPECT_EQ(requests[0].body, "<quorvex_rpc><quorvex_rpc_query query='check_for_vl_update'/></quorvex_rpc>");
    // The query body must go without a content-type header of its own.
    EXPECT_EQ(requests[0].headers.count("content-type"), 0u) << "the body goes without a header of its own";
    EXPECT_TRUE(ui.Events().empty());
    EXPECT_EQ(m_log.CountContaining("Exit HTTP Update Thread"), 1u);
}

TEST_F(UpdateCheck, OffersOnlyANewerVersionFromTheFirst1024BytesHoweverTheyArrive)
{
    // Two updates in one reply. The one named "Other" is passed over, and "VELMORA" still matches
    // the program's name, so the name match ignores case.
    const std::string offer = "<r><update name='Other' url='" + m_server.Url("/Other_9.0.exe") +
                              "'/><update name='VELMORA' url='" + m_server.Url(kInstallerPath) + "'/></r>";
    struct Case
    {
        const char* what;
        std::string body;
        std::vector<size_t> pieces;
        int status;
        bool asked;
    };
    // Worked case "beyond byte 1024": "<r><!--" (7 bytes), 1020 dashes and "-->" (3 bytes) put the
    // update element after byte 1030. It is never read. The zero-byte cases offer anyway, so
    // reading stops at the zero before the trailing bytes.
    const Case cases[] = {
        {"in one piece", offer, {}, 200, true},
        {"a byte at a time", offer, std::vector<size_t>(offer.size(), 1), 200, true},
        {"in uneven pieces", offer, {5, 1, 60, 2}, 200, true},
        {"cut at its zero byte", offer + std::string(1, '\0') + std::string(5000, 'z'), {100}, 200, true},
        {"followed by more than 1024 bytes", offer + std::string(1, '\0') + std::string(3000, '<'), {}, 200, true},
        {"beyond byte 1024", "<r><!--" + std::string(1020, '-') + "-->" + offer.substr(3), {512, 512, 1}, 200, false},
        {"of another status", offer, {}, 500, false},
        {"not newer",
         "<r><update name='Velmora' url='" + m_server.Url("/f/Velmora_3.4.4.28.exe") + "'/></r>",
         {},
         200,
         false},
        {"without _ in its URL",
         "<r><update name='Velmora' url='" + m_server.Url("/f/setup.exe") + "'/></r>",
         {},
         200,
         false},
        {"no XML", std::string(2000, '\xff'), {}, 200, false},
    };
    // Each case runs a fresh check with a new UI. The events must be exactly the first question,
    // or nothing.
    for (const Case& c : cases) {
        TestHttpServer::Response reply;
        reply.status = c.status;
        reply.body = c.body;
        reply.pieces = c.pieces;
        m_server.Serve("/", reply);
        FakeUi ui;
        RunCheck(Settings(), ui, RecordingStarter(ui, true));
        EXPECT_EQ(ui.Events(),
                  c.asked ? std::vector<std::string>{std::string("ask ") + kFirstQuestion} : std::vector<std::string>{})
            << c.what;
    }
    // None of the declined offers may be logged as an error.
    EXPECT_EQ(m_log.CountContaining("Error"), 0u);
}

TEST_F(UpdateCheck, ThePromptsDecideAndOkAtBothDisconnectsStartsAndCloses)
{
    // The expected start event: folder and installer both mode 700, followed by the installer's
    // own bytes.
    const std::string installed = "start 700 700 " + m_installer;
    struct Case
    {
        std::deque<bool> answers;
        bool starts;
        std::vector<std::string> events;
        size_t requests;
    };
    // Request counts: a no to the first prompt leaves only the query. After a yes, the installer
    // and its signature are fetched, 3 requests, before the second prompt.
    const Case cases[] = {
        {{false}, true, {std::string("ask ") + kFirstQuestion}, 1},
        {{true, false}, true, {std::string("ask ") + kFirstQuestion, std::string("ask ") + kSecondQuestion}, 3},
        {{true, true},
         true,
         {std::string("ask ") + kFirstQuestion, std::string("ask ") + kSecondQuestion, "post 32805 32894", installed,
          "post 16 0"},
         3},
        // The program stays open when the installer does not start.
        {{true, true},
         false,
         {std::string("ask ") + kFirstQuestion, std::string("ask ") + kSecondQuestion, "post 32805 32894", installed,
          "failure The update's installer could not be started. no such program"},
         3},
    };
    Offer(m_server.Url(kInstallerPath));
    ServeSignedInstaller();
    // The server's request list grows across cases, so each case's requests start at index seen.
    // The check from seen + 1 skips the case's query, which is a POST.
    size_t seen = 0;
    for (const Case& c : cases) {
        FakeUi ui(c.answers);
        RunCheck(Settings(), ui, RecordingStarter(ui, c.starts));
        EXPECT_EQ(ui.Events(), c.events);
        const std::vector<TestHttpServer::Request> requests = m_server.Requests();
        ASSERT_EQ(requests.size(), seen + c.requests);
        for (size_t n = seen + 1; n < requests.size(); ++n) {
            EXPECT_EQ(requests[n].method, "GET");
            EXPECT_EQ(requests[n].headers.at("user-agent"), "VelmoraDownload");
        }
        seen = requests.size();
        // Only a case whose last event is "post 16 0" may leave its folder. The loop then deletes
        // it so the next case counts from zero.
        EXPECT_EQ(FoldersLeft().size(), c.events.back() == "post 16 0" ? 1u : 0u)
            << "only a started installer keeps its folder";
        for (const std::string& name : FoldersLeft())
            std::filesystem::remove_all(m_temp.Path() + "/" + name);
    }
}

// Every case ends after the first prompt with one new log line naming the reason, exactly the
// listed requests and no temporary folder left behind.
TEST_F(UpdateCheck, NoInstallerThatFailsItsChecksIsOfferedOrFetchedAmiss)
{
    TestSigner otherCa("Another CA");
    const std::string signature = m_ca.Sign(m_installer, kSigner);
    // A port where nothing listens any more.
    const std::string unreachable = TestHttpServer().Host();
    struct Case
    {
        const char* what;
        std::string url;
        // path, status, body
        std::vector<std::tuple<std::string, int, std::string>> files;
        TestHttpServer::Response::Kind installerKind;
        std::vector<std::string> paths;
        const char* logged;
    };
    const std::string sig = std::string(kInstallerPath) + ".p7s";
    // The cases that fetch the installer whole and then ask for its signature. Failures found in
    // the installer itself stop after it.
    const std::vector<std::string> both = {"/", kInstallerPath, sig};
    // Worked numbers: the oversized installer is 100001 bytes against the 100000 limit from
    // Settings. The endless server hits the same limit. The redirect case fetches only its moved
    // path.
    const Case cases[] = {
        {"another status",
         m_server.Url(kInstallerPath),
         {{kInstallerPath, 404, m_installer}, {sig, 200, signature}},
         TestHttpServer::Response::Answer,
         {"/", kInstallerPath},
         "The installer cannot be downloaded: the server answered with HTTP status 404."},
        {"a server error without a body",
         m_server.Url(kInstallerPath),
         {{kInstallerPath, 503, ""}, {sig, 200, signature}},
         TestHttpServer::Response::Answer,
         {"/", kInstallerPath},
         "The installer cannot be downloaded: the server answered with HTTP status 503."},
        {"no bytes",
         m_server.Url(kInstallerPath),
         {{kInstallerPath, 200, ""}, {sig, 200, m_ca.Sign("", kSigner)}},
         TestHttpServer::Response::Answer,
         {"/", kInstallerPath},
         "The installer arrived empty."},
        {"no signature",
         m_server.Url(kInstallerPath),
         {{kInstallerPath, 200, m_installer}},
         TestHttpServer::Response::Answer,
         both,
         "signature cannot be fetched (the server answered with HTTP status 404)"},
        {"a bad signature",
         m_server.Url(kInstallerPath),
         {{kInstallerPath, 200, m_installer}, {sig, 200, "not a signature"}},
         TestHttpServer::Response::Answer,
         both,
         "signature cannot be read"},
        {"a signature of other bytes",
         m_server.Url(kInstallerPath),
         {{kInstallerPath, 200, m_installer}, {sig, 200, m_ca.Sign(m_installer + " ", kSigner)}},
         TestHttpServer::Response::Answer,
         both,
         "signature does not verify"},
        {"the wrong signer",
         m_server.Url(kInstallerPath),
         {{kInstallerPath, 200, m_installer}, {sig, 200, m_ca.Sign(m_installer, "Quorvex Software Ltd")}},
         TestHttpServer::Response::Answer,
         both,
         "not by \"Quorvex Software\""},
        {"a signer made for TLS servers only",
         m_server.Url(kInstallerPath),
         {{kInstallerPath, 200, m_installer}, {sig, 200, m_ca.Sign(m_installer, kSigner, "serverAuth")}},
         TestHttpServer::Response::Answer,
         both,
         "\"Quorvex Software\" that signed the installer is not made for code signing"},
        {"the signer of another authority",
         m_server.Url(kInstallerPath),
         {{kInstallerPath, 200, m_installer}, {sig, 200, otherCa.Sign(m_installer, kSigner)}},
         TestHttpServer::Response::Answer,
         both,
         "signature does not verify"},
        {"over the size limit",
         m_server.Url(kInstallerPath),
         {{kInstallerPath, 200, std::string(100001, 'i')}, {sig, 200, signature}},
         TestHttpServer::Response::Answer,
         {"/", kInstallerPath},
         "larger than 100000 bytes"},
        {"a server that never stops",
         m_server.Url(kInstallerPath),
         {{sig, 200, signature}},
         TestHttpServer::Response::Endless,
         {"/", kInstallerPath},
         "larger than 100000 bytes"},
        {"a redirection",
         m_server.Url("/moved/Velmora_3.4.5.0.exe"),
         {{sig, 200, signature}},
         TestHttpServer::Response::Answer,
         {"/", "/moved/Velmora_3.4.5.0.exe"},
         "HTTP status 302, a redirection, which is not followed."},
        {"a server that cannot be reached",
         "http://" + unreachable + kInstallerPath,
         {},
         TestHttpServer::Response::Answer,
         {"/"},
         "The installer cannot be downloaded: HTTP Download error: 7, Couldn't connect to server."},
        {"a blank in the URL",
         m_server.Url("/my files/Velmora_3.4.5.0.exe"),
         {},
         TestHttpServer::Response::Answer,
         {"/"},
         "no http or https URL"},
        {"a local file",
         "file://" + m_home.Path() + "/Velmora_3.4.5.0.exe",
         {},
         TestHttpServer::Response::Answer,
         {"/"},
         "no http or https URL"},
        {"another scheme",
         "ftp://127.0.0.1/Velmora_3.4.5.0.exe",
         {},
         TestHttpServer::Response::Answer,
         {"/"},
         "no http or https URL"},
    };
    // Real files at a local path, so the file URL case is refused for its scheme, not because the
    // file is absent.
    std::ofstream(m_home.Path() + "/Velmora_3.4.5.0.exe") << m_installer;
    std::ofstream(m_home.Path() + "/Velmora_3.4.5.0.exe.p7s") << signature;
    for (const Case& c : cases) {
        // A new server for each case, so Paths lists only that case's requests.
        TestHttpServer server;
        UpdateCheckSettings settings = Settings();
        settings.host = server.Host();
        // The server's own address stands for the one the test's URLs name.
        std::string url = c.url;
        // Swaps m_server's host and port in the URL for this case's server, so the offer points at
        // the server that serves the files.
        const size_t port = url.find(m_server.Host());
        if (port != std::string::npos)
            url.replace(port, m_server.Host().size(), server.Host());
        server.Serve("/", 200, "<r><update name='Velmora' url='" + url + "'/></r>");
        for (const auto& [path, status, body] : c.files)
            server.Serve(path, status, body);
        if (c.installerKind == TestHttpServer::Response::Endless) {
            TestHttpServer::Response endless;
            endless.kind = TestHttpServer::Response::Endless;
            server.Serve(kInstallerPath, endless);
        }
        // The moved path answers 302 toward the real installer. The redirect case expects only the
        // moved path, so the check must not follow it.
        TestHttpServer::Response moved;
        moved.status = 302;
        moved.headers = "Location: " + server.Url(kInstallerPath) + "\r\n";
        server.Serve("/moved/Velmora_3.4.5.0.exe", moved);
        server.Serve(kInstallerPath + std::string("x"), 200, "");

        // Counted before the run, because m_log collects lines across cases and several cases
        // share a logged text.
        const size_t errorsBefore = m_log.CountContaining(c.logged);
        FakeUi ui({true, true});
        RunCheck(settings, ui, RecordingStarter(ui, true));
        EXPECT_EQ(ui.Events(), std::vector<std::string>{std::string("ask ") + kFirstQuestion}) << c.what;
        EXPECT_EQ(server.Paths(), c.paths) << c.what;
        EXPECT_EQ(m_log.CountContaining(c.logged), errorsBefore + 1) << c.what;
        EXPECT_TRUE(FoldersLeft().empty()) << c.what;
    }
}

// Only a certificate made for code signing signs an installer; one made for a TLS server, one
// without an extended key usage (which would allow any use) or one for any use is refused.
TEST_F(UpdateCheck, TheSignerMustBeMadeForCodeSigning)
{
    const std::string installer = m_home.Path() + "/Velmora_3.4.5.0.exe";
    std::ofstream(installer) << m_installer;
    struct Case
    {
        const char* usage; // none: no extended key usage at all
        bool accepted;
    };
    // "serverAuth,codeSigning" passes because code signing is among its usages.
    // "anyExtendedKeyUsage" is refused though it would allow any use. nullptr asks Sign for a
    // certificate without the extension.
    const Case cases[] = {
        {"codeSigning", true},          {"serverAuth,codeSigning", true},
        {"serverAuth", false},          {"clientAuth,emailProtection", false},
        {"anyExtendedKeyUsage", false}, {nullptr, false},
    };
    for (const Case& c : cases) {
        std::string error;
        // Verify takes the installer by path and the signature as bytes, and fills error only when
        // it refuses.
        const bool verified =
            CInstallerSignature::Verify(installer, m_ca.Sign(m_installer, kSigner, c.usage), m_caFile, kSigner, error);
        EXPECT_EQ(verified, c.accepted) << (c.usage ? c.usage : "no extended key usage") << ": " << error;
        if (!c.accepted) {
            EXPECT_EQ(error, "The certificate of \"Quorvex Software\" that signed the installer is not made for code "
                             "signing.");
        }
    }
}

// A signature whose certificates do not verify is refused with the verifier's reason and the
// certificate it concerns; one over other bytes, with OpenSSL's own.
TEST_F(UpdateCheck, ARefusedSignatureSaysWhyItsCertificateFails)
{
    const std::string installer = m_home.Path() + "/Velmora_3.4.5.0.exe";
    std::ofstream(installer) << m_installer;
    // The expired authority gets its own file, so the chain fails at the authority and the error
    // names it instead of the signer.
    const std::string expiredCaFile = m_home.Path() + "/expired-ca.pem";
    const TestSigner expiredCa("Expired CA", TestSigner::Validity::Expired);
    expiredCa.WriteCaFile(expiredCaFile);
    const std::string refused = "The installer's signature does not verify: ";
    struct Case
    {
        const char* what;
        std::string signature;
        std::string caFile;
        std::string error;
    };
    // Each expected error joins the verifier's reason with, in parentheses, the certificate it
    // concerns.
    const Case cases[] = {
        {"an expired signer", m_ca.Sign(m_installer, kSigner, "codeSigning", TestSigner::Validity::Expired), m_caFile,
         refused + "certificate has expired (the certificate of \"Quorvex Software\")."},
        {"a signer not yet valid", m_ca.Sign(m_installer, kSigner, "codeSigning", TestSigner::Validity::NotYet),
         m_caFile, refused + "certificate is not yet valid (the certificate of \"Quorvex Software\")."},
        {"a signer of an unknown authority", TestSigner("Another CA").Sign(m_installer, kSigner), m_caFile,
         refused + "unable to get local issuer certificate (the certificate of \"Quorvex Software\")."},
        {"an expired authority", expiredCa.Sign(m_installer, kSigner), expiredCaFile,
         refused + "certificate has expired (the certificate of \"Expired CA\")."},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(CInstallerSignature::Verify(installer, c.signature, c.caFile, kSigner, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    std::string error;
    EXPECT_FALSE(
        CInstallerSignature::Verify(installer, m_ca.Sign(m_installer + " ", kSigner), m_caFile, kSigner, error));
    // A signature over other bytes fails in the library itself, so only the prefix ending in
    // "error:" is fixed.
    EXPECT_EQ(error.rfind(refused + "error:", 0), 0u) << error;
}

// The authority's file and the installer are read only as regular files, and a check that is
// cancelled while it reads the installer stops.
TEST_F(UpdateCheck, TheSignatureCheckReadsOnlyRegularFilesAndStopsWhenCancelled)
{
    const std::string installer = m_home.Path() + "/Velmora_3.4.5.0.exe";
    std::ofstream(installer) << m_installer;
    const std::string signature = m_ca.Sign(m_installer, kSigner);
    // Opening a FIFO for reading blocks while no writer exists, so the pipe cases end only if the
    // type is checked before the file is read.
    ScopedFifo caPipe(m_home.Path() + "/ca-pipe.pem");
    ScopedFifo installerPipe(m_home.Path() + "/installer-pipe");
    struct Case
    {
        const char* what;
        std::string installer;
        std::string caFile;
        std::string error;
    };
    const Case cases[] = {
        {"the authority a named pipe", installer, caPipe.Path(),
         "The certificate authority cannot be read: " + caPipe.Path() + " is not a regular file."},
        {"the authority a device", installer, "/dev/zero",
         "The certificate authority cannot be read: /dev/zero is not a regular file."},
        {"the authority a folder", installer, m_home.Path(),
         "The certificate authority cannot be read: " + m_home.Path() + " is not a regular file."},
        {"the installer a named pipe", installerPipe.Path(), m_caFile,
         "The installer cannot be read: " + installerPipe.Path() + " is not a regular file."},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(CInstallerSignature::Verify(c.installer, signature, c.caFile, kSigner, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }

    std::string error;
    // A plain verify of the same inputs succeeds first, so the failure that follows can come only
    // from the cancel callback.
    ASSERT_TRUE(CInstallerSignature::Verify(installer, signature, m_caFile, kSigner, error)) << error;
    int asked = 0;
    // The callback asks to cancel every time it is polled. asked proves it was consulted while the
    // installer was read.
    EXPECT_FALSE(CInstallerSignature::Verify(installer, signature, m_caFile, kSigner, error, [&asked] {
        ++asked;
        return true;
    }));
    EXPECT_EQ(error, "The check was cancelled.");
    EXPECT_GT(asked, 0);
}

TEST_F(UpdateCheck, AHostThatDoesNotResolveEndsTheCheckWithItsErrorLine)
{
    UpdateCheckSettings settings = Settings();
    // A name under the reserved .invalid domain never resolves, so the check fails at the
    // connection before any prompt.
    settings.host = "update.invalid";
    FakeUi ui({true, true});
    RunCheck(settings, ui, RecordingStarter(ui, true));
    EXPECT_TRUE(ui.Events().empty());
    // The error line names the source file, and exactly one is written.
    EXPECT_EQ(m_log.CountContaining("Error: ./comm/HTTPConnectThread.cpp"), 1u);
    EXPECT_EQ(m_log.CountContaining("HTTP Connection error: 6"), 1u);
    EXPECT_EQ(m_log.CountContaining("Exit HTTP Update Thread"), 1u);
}

TEST_F(UpdateCheck, ExitEndsTheCheckWhateverItWaitsFor)
{
    enum Stage { Query, Download, Signature };
    // Each case makes the check wait at one step: the query, the installer download (silent or
    // endless), or the signature fetch after the installer has arrived.
    const std::pair<Stage, TestHttpServer::Response::Kind> cases[] = {
        {Query, TestHttpServer::Response::Silent},
        {Download, TestHttpServer::Response::Silent},
        {Download, TestHttpServer::Response::Endless},
        {Signature, TestHttpServer::Response::Silent},
    };
    for (const auto& [stage, kind] : cases) {
        TestHttpServer server;
        UpdateCheckSettings settings = Settings();
        settings.host = server.Host();
        // A limit of 2^40 bytes keeps the endless download from ending at the size limit, so only
        // the exit can end it.
        settings.downloadLimit = uint64_t(1) << 40;
        TestHttpServer::Response waiting;
        waiting.kind = kind;
        server.Serve("/", waiting);
        if (stage != Query)
            server.Serve("/", 200, "<r><update name='Velmora' url='" + server.Url(kInstallerPath) + "'/></r>");
        if (stage == Download)
            server.Serve(kInstallerPath, waiting);
        if (stage == Signature) {
            server.Serve(kInstallerPath, 200, m_installer);
            server.Serve(std::string(kInstallerPath) + ".p7s", waiting);
        }
        FakeUi ui({true, true});
        const std::shared_ptr<CHTTPConnectThread> thread =
            CHTTPConnectThread::CreateThread(settings, &ui, &ui, RecordingStarter(ui, true));
        ASSERT_NE(thread, nullptr);
        // The stage values 0, 1 and 2 give 1, 2 or 3 requests: the query, then the installer, then
        // its signature. Exit is sent only once the check waits where intended.
        ASSERT_TRUE(server.WaitForRequests(stage + 1u));
        thread->ExitThread();
        // IsRunning is read right after ExitThread, so ExitThread must not return while the thread
        // still runs.
        EXPECT_FALSE(thread->IsRunning()) << "stage " << stage << ", kind " << kind;
        // Past the query stage, the first prompt was already asked and answered yes before the
        // wait began.
        EXPECT_EQ(ui.Events().size(), stage == Query ? 0u : 1u) << "stage " << stage << ", kind " << kind;
        EXPECT_TRUE(FoldersLeft().empty());
    }
    // Four cases, so four exit lines, one for each check.
    EXPECT_EQ(m_log.CountContaining("Exit HTTP Update Thread"), 4u);
    EXPECT_EQ(m_log.CountContaining("Error"), 0u) << "a cancel is no failure";
}

TEST_F(UpdateCheck, AVerifiedInstallerRunsOnItsOwnFromAPrivateFolder)
{
    const std::string marker = m_home.Path() + "/ran";
    // The script writes its own path to a temporary file and moves it into place, so the marker
    // appears whole and is read only once it exists.
    m_installer = "#!/bin/sh\necho \"$0\" > '" + marker + ".tmp' && mv '" + marker + ".tmp' '" + marker + "'\n";
    Offer(m_server.Url(kInstallerPath));
    ServeSignedInstaller();
    FakeUi ui({true, true});
    // No starter is given, so the check uses its own way of starting the installer.
    RunCheck(Settings(), ui, nullptr);
    ASSERT_EQ(ui.Events().size(), 4u);
    EXPECT_EQ(ui.Events().back(), "post 16 0");

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string started = ReadFileBytes(marker);
    ASSERT_FALSE(started.empty()) << "the installer ran";
    // Drops the newline echo added to the path.
    const std::filesystem::path path(started.substr(0, started.size() - 1));
    // The installer lies in its own folder directly inside TMPDIR, and the file has the fixed name
    // checked next.
    EXPECT_EQ(path.parent_path().parent_path(), std::filesystem::path(m_temp.Path()));
    EXPECT_EQ(path.filename(), "Velmora_Update");
    EXPECT_EQ(ModeOf(path.parent_path().string()), "700");
    EXPECT_EQ(ModeOf(path.string()), "700");

    // What cannot run is reported, and the window is not asked to close.
    m_installer = "this is no program\n";
    // Serves the new bytes with a fresh signature, so the download and the signature check still
    // pass and only the start fails.
    ServeSignedInstaller();
    FakeUi failing({true, true});
    RunCheck(Settings(), failing, nullptr);
    const std::vector<std::string> events = failing.Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2], "post 32805 32894");
    // The failure report begins with this fixed text, and no closing post follows.
    EXPECT_EQ(events[3].rfind("failure The update's installer could not be started. Cannot run ", 0), 0u) << events[3];
}
