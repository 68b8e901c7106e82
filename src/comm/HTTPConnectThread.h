#pragma once
// The update check: once per start, on a thread of its own, it asks the update server whether
// a newer version of the program is offered; when the user agrees it downloads the installer
// into a private folder, checks its signature, asks again, has the main window disconnect from
// the tuner, starts the installer and has the main window close. It shows no dialog itself:
// the user is asked through IUpdatePrompter, and the main window is told through
// IMainWindowPoster. The owner ends it with ExitThread, which returns once the thread is gone.
#include "comm/HttpTransfer.h"
#include "comm/UpdateCheckSettings.h"
#include "comm/UpdateReply.h"
#include "data/ErrorBase.h"
#include "util/Thread.h"
#include "util/UiInterfaces.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class CInstallerFolder;

class CHTTPConnectThread : public CThread, public CErrorBase
{
    struct Token
    {
    };

public:
    // Starts the verified installer at path; false, with the reason, when it cannot run.
    using InstallerStarter = std::function<bool(const std::string& path, std::string& error)>;

    // The running check, or none (logged) when the thread cannot run. The poster and the
    // prompter must outlive the thread.
    static std::shared_ptr<CHTTPConnectThread> CreateThread(const UpdateCheckSettings& settings,
                                                            IMainWindowPoster* poster, IUpdatePrompter* prompter,
                                                            InstallerStarter starter = nullptr);

    CHTTPConnectThread(Token, const UpdateCheckSettings& settings, IMainWindowPoster* poster, IUpdatePrompter* prompter,
                       InstallerStarter starter);
    ~CHTTPConnectThread() override;

    // Any thread: the transfer in progress ends at once and nothing further is asked, fetched,
    // started or posted. A prompt already shown is ended by the user interface.
    void Cancel();
    // Cancels the check and waits for its thread to end.
    void ExitThread();

    // The program name that an offer must carry.
    static const char* const kProgramName;
    static const char* const kInstallerFileName;

protected:
    void Run() override;

private:
    bool ExecuteQuery();
    bool ParseReply();
    bool IsOfferNewer() const;
    bool PromptUpdate();
    bool PromptInstall();
    // The installer's size in bytes; 0 when it did not arrive whole.
    uint64_t DownLoadNewVersion(CInstallerFolder& folder);
    bool VerifyInstaller(const CInstallerFolder& folder);
    // False, with the reason in failure (none when cancelled), when no signature arrived.
    bool FetchSignature(std::string& signature, std::string& failure);
    void Install(CInstallerFolder& folder);
    bool IsCancelled() const { return m_transfer.IsCancelled(); }

    const UpdateCheckSettings m_settings;
    IMainWindowPoster* const m_poster;
    IUpdatePrompter* const m_prompter;
    const InstallerStarter m_starter;
    CHttpTransfer m_transfer;
    CUpdateReply m_reply;
    CUpdateReply::Offer m_offer;
};
