#pragma once
// What the "Info" tab shows, kept apart from the tab itself: the page last asked for, the
// priority it was asked with, and every field ever set. The communications thread and the UI
// thread write it through IInfoPage; the one CWebView that exists reads what changed on the UI
// thread and shows it, so no caller ever waits for the page or touches it. Calls while no view
// exists do nothing; a view made later shows the page and fields as they were.
#include "util/UiInterfaces.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

class CInfoPageState : public IInfoPage
{
public:
    using Fields = std::map<std::string, std::string>;

    static constexpr const char* kFirstPage = "WELCOME.HTM";
    // The priority the document lowers the bar to before the page changes that must happen.
    static constexpr int kResetPriority = 5;

    // The element of that id shows the text on this and every later page that has it.
    void SetInfoPageField(const std::string& elementId, const std::string& html) override;
    // With activate, the "Info" tab is also brought to the front at the next write.
    void SetInfoPageField(const std::string& elementId, const std::string& html, bool activate);
    // Shows the page unless the last page was asked for with a higher priority; asking for the
    // page shown sets the priority anew.
    void ShowInfoPage(const std::string& page, int priority) override;
    void ResetInfoPagePriority();
    void RequestInfoTabActivation();
    void ClearInfoTabActivation();

    // What a view must do to show the present state.
    struct Changes
    {
        std::string page;
        bool pageChanged = false;
        bool fieldsChanged = false;
        Fields fields; // all of them, when they changed or the page did
        bool activate = false;
    };

    // UI thread. The view that shows the pages from now on; wake is called, from any thread,
    // when there is something new to show (once until the view takes the changes).
    void AttachView(const void* view, std::function<void()> wake);
    // Only the attached view detaches; a view that was replaced changes nothing.
    void DetachView(const void* view);
    bool HasView() const;
    // The changes since the view last took them; the first time, the whole state. A view that
    // is not the attached one gets nothing.
    Changes TakeChanges(const void* view);

    std::string GetCurrentPage() const;
    int GetLastPriority() const;
    Fields GetFields() const;
    // Back to the state of a program start; for tests.
    void Reset();

private:
    void WakeView();

    mutable std::mutex m_lock;
    const void* m_view = nullptr;
    std::function<void()> m_wake;
    bool m_wakePending = false;
    std::string m_currentPage = kFirstPage;
    // Counts page switches, so a view knows whether it shows the page asked for.
    uint64_t m_pageSerial = 1;
    uint64_t m_shownSerial = 0;
    int m_lastPriority = 0;
    Fields m_fields;
    bool m_dirty = true;
    bool m_activate = true;
};

// The program's one page state, which the "Info" tab shows and the communications thread writes.
CInfoPageState& GetInfoPageState();
