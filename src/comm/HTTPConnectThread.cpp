/*
 * Runs the update check as a chain in which each step must succeed before the next starts: post
 * the query, find an offer in the reply, compare versions, ask the user, download into an
 * installer folder, fetch and verify the detached signature, ask again, then start the installer
 * and ask the main window to close. One CHttpTransfer carries every exchange, and its cancel flag
 * is the stop signal: Cancel sets it from any thread, and the prompts, the verification and
 * Install check it so that nothing proceeds after an exit. Each failure is logged where it happens
 * and ends the chain.
 */
#include "comm/HTTPConnectThread.h"

#include "comm/CommMessages.h"
#include "comm/DetachedProcess.h"
#include "comm/InstallerFolder.h"
#include "comm/InstallerSignature.h"
#include "comm/VersionNumber.h"
#include "util/EventLog.h"

#include <cinttypes>

namespace {

// Sent as the User-Agent of the query; the download and the signature fetch use kDownloadAgent.
const char* const kQueryAgent = "VelmoraUpdateQuery";
const char* const kDownloadAgent = "VelmoraDownload";
// Posted as the whole request body to the update host's root.
const char* const kQuery = "<quorvex_rpc><quorvex_rpc_query query='check_for_vl_update'/></quorvex_rpc>";
const char* const kInstallQuestion = "Download complete. Install Now ?";
// How long the owner waits at exit for a thread that was told to stop; it stops at once.
const uint32_t kExitWaitMs = 20000;

// Why an exchange that was not cancelled brought no body: the server's other answer, or the
// transfer's own error; empty when it did.
std::string TransferFailure(const CHttpTransfer::Result& result)
{
    // Status 0 means no answer arrived, so only a real non-200 status is named; a 301 gives "the
    // server answered with HTTP status 301, a redirection, which is not followed".
    if (result.status != 0 && result.status != 200) {
        std::string text = FormatLogText("the server answered with HTTP status %ld", result.status);
        if (result.status >= 300 && result.status < 400)
            text += ", a redirection, which is not followed";
        return text;
    }
    // Checked after the status because a non-200 answer also ends with a transfer error (TakeBody
    // refuses its body), and the status is the more useful reason.
    if (result.error != 0)
        return FormatLogText("HTTP Download error: %d, %s", result.error,
                             CHttpTransfer::ErrorText(result.error).c_str());
    return std::string();
}

} // namespace

const char* const CHTTPConnectThread::kProgramName = "Velmora";
const char* const CHTTPConnectThread::kInstallerFileName = "Velmora_Update";

// Token is private, so only this function can construct the object, which therefore always lives
// in a shared_ptr. A null starter is replaced by CDetachedProcess::Start. An exception during
// construction or start is logged and, like a thread that does not start, yields nullptr.
std::shared_ptr<CHTTPConnectThread> CHTTPConnectThread::CreateThread(const UpdateCheckSettings& settings,
                                                                     IMainWindowPoster* poster,
                                                                     IUpdatePrompter* prompter,
                                                                     InstallerStarter starter)
{
    try {
        auto thread = std::make_shared<CHTTPConnectThread>(Token(), settings, poster, prompter,
                                                           starter ? std::move(starter) : &CDetachedProcess::Start);
        if (thread->Start())
            return thread;
        g_EventLog.Error(VLOG_PLACE, "CHTTPConnectThread::CreateThread",
                         "Could not create thread CHTTPConnectThread::CreateThread()");
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CHTTPConnectThread::CreateThread");
    }
    return nullptr;
}

CHTTPConnectThread::CHTTPConnectThread(Token, const UpdateCheckSettings& settings, IMainWindowPoster* poster,
                                       IUpdatePrompter* prompter, InstallerStarter starter)
    : m_settings(settings)
    , m_poster(poster)
    , m_prompter(prompter)
    , m_starter(std::move(starter))
    , m_transfer(settings.timeouts)
{
}

CHTTPConnectThread::~CHTTPConnectThread() = default;

void CHTTPConnectThread::Cancel()
{
    m_transfer.Cancel();
}

void CHTTPConnectThread::ExitThread()
{
    // Cancelling first wakes a transfer that is blocked waiting, so the join normally ends at
    // once.
    Cancel();
    Join(kExitWaitMs);
    // One that still runs keeps its object and ends on its own.
    Terminate();
}

void CHTTPConnectThread::Run()
{
    SetPriority(PriorityBelowNormal);
    try {
        // Short-circuit order matters: nothing is downloaded unless the offer is newer and the
        // user agreed.
        if (ExecuteQuery() && ParseReply() && IsOfferNewer() && PromptUpdate()) {
            // The folder lives only for the download, verification and install; the installer file
            // survives it only when Install calls Keep.
            CInstallerFolder folder(kInstallerFileName);
            if (DownLoadNewVersion(folder) > 0 && VerifyInstaller(folder) && PromptInstall())
                Install(folder);
        }
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CHTTPConnectThread::Run");
    }
    g_EventLog.Info(VLOG_PLACE, "CHTTPConnectThread::Run", "Exit HTTP Update Thread");
}

bool CHTTPConnectThread::ExecuteQuery()
{
    const std::string url = "http://" + m_settings.host + "/";
    if (!CHttpTransfer::IsWebUrl(url)) {
        g_EventLog.Error(VLOG_PLACE, "CHTTPConnectThread::ExecuteQuery",
                         "The update host \"" + m_settings.host + "\" is no host name.");
        return false;
    }
    // The sink answers true only when the reply took every byte, so a short append stops the
    // transfer.
    const CHttpTransfer::Result result = m_transfer.Post(
        url, kQueryAgent, kQuery, [this](const char* bytes, size_t n) { return m_reply.Append(bytes, n) == n; });
    // Another status, or no answer at all, ends the check without a word.
    if (result.cancelled || (result.status != 0 && result.status != 200))
        return false;
    // Reached only when the status was 0 or 200, so a connection error is logged only when no
    // other answer came.
    if (result.error != 0) {
        g_EventLog.Error(VLOG_PLACE, "CHTTPConnectThread::ExecuteQuery",
                         FormatLogText("HTTP Connection error: %d", result.error));
        return false;
    }
    // A 200 with no body still fails, since there is nothing to parse.
    return result.status == 200 && m_reply.GetByteCount() > 0;
}

bool CHTTPConnectThread::ParseReply()
{
    // Fills m_offer from the reply for kProgramName; false when the reply offers nothing for it.
    return m_reply.FindInstaller(kProgramName, m_offer);
}

bool CHTTPConnectThread::IsOfferNewer() const
{
    // Strictly greater: an offer of the running version is not taken.
    return CVersionNumber(m_offer.versionText) > CVersionNumber(m_settings.runningVersion);
}

bool CHTTPConnectThread::PromptUpdate()
{
    const std::string question =
        "Velmora Version " + m_offer.versionText + " is available on the Quorvex website. Update and Install now?";
    // Cancellation is checked before asking and again after, since an exit may come while the
    // question is shown; without a prompter the answer counts as no.
    return !IsCancelled() && m_prompter && m_prompter->AskToUpdate(question) && !IsCancelled();
}

bool CHTTPConnectThread::PromptInstall()
{
    return !IsCancelled() && m_prompter && m_prompter->AskToUpdate(kInstallQuestion) && !IsCancelled();
}

uint64_t CHTTPConnectThread::DownLoadNewVersion(CInstallerFolder& folder)
{
    const char* const method = "CHTTPConnectThread::DownLoadNewVersion";
    // Anything else could read a local file or another service.
    if (!CHttpTransfer::IsWebUrl(m_offer.installerUrl)) {
        g_EventLog.Error(VLOG_PLACE, method, "The installer's address is no http or https URL; it is not fetched.");
        return 0;
    }
    // Created only after the URL passed, so a rejected address leaves no folder behind.
    std::string error;
    if (!folder.Create(error)) {
        g_EventLog.Error(VLOG_PLACE, method, error);
        return 0;
    }
    const uint64_t limit = m_settings.downloadLimit;
    uint64_t total = 0;
    bool tooLarge = false;
    bool unwritten = false;
    const CHttpTransfer::Result result =
        m_transfer.Get(m_offer.installerUrl, kDownloadAgent, limit, [&](const char* bytes, size_t n) {
            // Written as n > limit - total, not total + n > limit, so nothing can overflow; total
            // never exceeds limit, so the subtraction never wraps. With limit 100, total 90 and n
            // 20, 20 > 10 stops the transfer. This covers bodies whose size libcurl's own limit
            // cannot see in advance.
            if (n > limit - total) {
                tooLarge = true;
                return false;
            }
            if (!folder.Write(bytes, n)) {
                unwritten = true;
                return false;
            }
            total += n;
            return true;
        });
    // A sink stop makes the download partial even when libcurl reports no error.
    bool whole = !result.cancelled && result.status == 200 && result.error == 0 && !result.stoppedBySink;
    const std::string failure = TransferFailure(result);
    // Only one reason is logged, the size first, because an oversized body also shows as a sink
    // stop or a transfer error.
    if (result.overLimit || tooLarge)
        g_EventLog.Error(VLOG_PLACE, method,
                         FormatLogText("The installer is larger than %" PRIu64 " bytes; it is not kept.", limit));
    else if (unwritten)
        g_EventLog.Error(VLOG_PLACE, method, "The installer cannot be written to " + folder.GetFilePath());
    else if (!result.cancelled && !failure.empty())
        g_EventLog.Error(VLOG_PLACE, method, "The installer cannot be downloaded: " + failure + ".");
    else if (whole && total == 0)
        g_EventLog.Error(VLOG_PLACE, method, "The installer arrived empty.");
    // Finish runs whatever the outcome; if it fails, the file is not treated as whole.
    if (!folder.Finish(error)) {
        g_EventLog.Error(VLOG_PLACE, method, error);
        whole = false;
    }
    g_EventLog.Info(VLOG_PLACE, method, FormatLogText("Total File Download: %" PRIu64 " bytes", total));
    // A whole but empty download also returns 0, so the chain in Run stops.
    return whole ? total : 0;
}

bool CHTTPConnectThread::FetchSignature(std::string& signature, std::string& failure)
{
    // The signature is fetched from the installer's URL with ".p7s" appended, capped at kMaxBytes
    // both by libcurl and by the sink below.
    const CHttpTransfer::Result result =
        m_transfer.Get(m_offer.installerUrl + ".p7s", kDownloadAgent, CInstallerSignature::kMaxBytes,
                       [&signature](const char* bytes, size_t n) {
                           // Same overflow-free form as the installer's limit check;
                           // signature.size() never exceeds kMaxBytes.
                           if (n > CInstallerSignature::kMaxBytes - signature.size())
                               return false;
                           signature.append(bytes, n);
                           return true;
                       });
    failure = TransferFailure(result);
    // This sink refuses only oversized data, so a sink stop replaces the transfer's own failure
    // text with the size.
    if (result.stoppedBySink)
        failure = FormatLogText("it is larger than %zu bytes", CInstallerSignature::kMaxBytes);
    else if (failure.empty() && signature.empty())
        failure = "it arrived empty";
    // A cancelled fetch is false even when no failure text was set.
    return !result.cancelled && failure.empty();
}

bool CHTTPConnectThread::VerifyInstaller(const CInstallerFolder& folder)
{
    const char* const method = "CHTTPConnectThread::VerifyInstaller";
    std::string signature;
    std::string error;
    if (!FetchSignature(signature, error)) {
        // An exit during the fetch ends the check silently.
        if (!IsCancelled())
            g_EventLog.Error(VLOG_PLACE, method,
                             "The installer's signature cannot be fetched (" + error + "); it is not offered.");
        return false;
    }
    // The downloaded file is checked against the fetched signature, the configured CA file and
    // expected signer; the lambda lets an exit end the check early.
    if (!CInstallerSignature::Verify(folder.GetFilePath(), signature, m_settings.caFile, m_settings.expectedSigner,
                                     error, [this] { return IsCancelled(); })) {
        // An exit during the check is no failure of the installer.
        if (!IsCancelled())
            g_EventLog.Error(VLOG_PLACE, method, error + " The installer is not offered.");
        return false;
    }
    g_EventLog.Info(VLOG_PLACE, method, "The installer's signature verifies.");
    return true;
}

void CHTTPConnectThread::Install(CInstallerFolder& folder)
{
    if (IsCancelled() || !m_poster)
        return;
    // The main window is told to disconnect from the tuner before the installer is made executable
    // and started.
    m_poster->Post(CommPost::WM_COMM_RESULT, CommPost::ID_TOOL_DISCONNECT, nullptr);
    std::string error;
    // The starter runs only if the file could be made executable; either failure is reported to
    // the user, and the folder, not kept, goes with the installer.
    if (!folder.MakeExecutable(error) || !m_starter(folder.GetFilePath(), error)) {
        g_EventLog.Error(VLOG_PLACE, "CHTTPConnectThread::Install", "The installer does not start: " + error);
        if (m_prompter)
            m_prompter->ReportUpdateFailure("The update's installer could not be started. " + error);
        return;
    }
    // The installer runs from the folder and replaces the program, which closes for it.
    folder.Keep();
    g_EventLog.Info(VLOG_PLACE, "CHTTPConnectThread::Install", "Started the installer " + folder.GetFilePath());
    // Asked only after the starter succeeded, so a failed start leaves the program running.
    m_poster->Post(CommPost::WM_CLOSE, 0, nullptr);
}
