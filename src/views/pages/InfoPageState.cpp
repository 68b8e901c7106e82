/*
 * Guards the Info tab's state with one mutex. The setters record the page, fields and activation
 * request, and through WakeView call the attached view's wake callback at most once until that
 * view calls TakeChanges. AttachView and DetachView swap the single view, and TakeChanges gives it
 * what changed and clears the flags; page switches count up m_pageSerial, which is compared with
 * m_shownSerial.
 */
#include "views/pages/InfoPageState.h"

void CInfoPageState::SetInfoPageField(const std::string& elementId, const std::string& html)
{
    // Forwards with activate false.
    SetInfoPageField(elementId, html, false);
}

void CInfoPageState::SetInfoPageField(const std::string& elementId, const std::string& html, bool activate)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // While no view is attached, the field is dropped, not stored.
    if (!m_view)
        return;
    m_fields[elementId] = html;
    m_dirty = true;
    // A false activate never clears an earlier request; only TakeChanges and
    // ClearInfoTabActivation do.
    m_activate = m_activate || activate;
    WakeView();
}

void CInfoPageState::ShowInfoPage(const std::string& page, int priority)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Lower priorities are ignored and equal ones pass: after a page asked with 5, a request with
    // 3 is dropped, one with 5 or 7 shown.
    if (!m_view || priority < m_lastPriority)
        return;
    m_lastPriority = priority;
    // For the same page only the priority is updated, with no wake.
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    ++m_pageSerial;
    m_dirty = true;
    WakeView();
}

void CInfoPageState::ResetInfoPagePriority()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lastPriority = kResetPriority;
}

void CInfoPageState::RequestInfoTabActivation()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_activate = true;
}

void CInfoPageState::ClearInfoTabActivation()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_activate = false;
}

void CInfoPageState::AttachView(const void* view, std::function<void()> wake)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_view = view;
    m_wake = std::move(wake);
    // A wake pending for the old view must not block the first wake of the new one.
    m_wakePending = false;
    // A new view loads the page afresh and writes every field into it.
    m_shownSerial = 0;
    m_dirty = true;
}

void CInfoPageState::DetachView(const void* view)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_view != view)
        return;
    m_view = nullptr;
    m_wake = nullptr;
    m_wakePending = false;
}

bool CInfoPageState::HasView() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_view != nullptr;
}

CInfoPageState::Changes CInfoPageState::TakeChanges(const void* view)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Changes changes;
    // A null or replaced view gets an empty Changes.
    if (!view || view != m_view)
        return changes;
    m_wakePending = false;
    changes.page = m_currentPage;
    changes.pageChanged = m_shownSerial != m_pageSerial;
    m_shownSerial = m_pageSerial;
    changes.fieldsChanged = m_dirty;
    // The field map is copied only when the view must write it.
    if (changes.pageChanged || changes.fieldsChanged)
        changes.fields = m_fields;
    m_dirty = false;
    changes.activate = m_activate;
    m_activate = false;
    return changes;
}

std::string CInfoPageState::GetCurrentPage() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_currentPage;
}

int CInfoPageState::GetLastPriority() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastPriority;
}

CInfoPageState::Fields CInfoPageState::GetFields() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_fields;
}

void CInfoPageState::Reset()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_currentPage = kFirstPage;
    ++m_pageSerial;
    m_lastPriority = 0;
    m_fields.clear();
    m_dirty = true;
    m_activate = true;
}

// Under the lock: a view that detaches waits for a wake in progress, so it never runs on a
// view that is going.
void CInfoPageState::WakeView()
{
    // At most one wake until TakeChanges clears m_wakePending.
    if (m_wakePending || !m_wake)
        return;
    m_wakePending = true;
    m_wake();
}

CInfoPageState& GetInfoPageState()
{
    // A function-local static, built on first use, with thread-safe initialisation.
    static CInfoPageState state;
    return state;
}
