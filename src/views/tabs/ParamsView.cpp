/*
 * Hosts the dashboard's tabs in a movable QTabWidget and acts as their container. It creates,
 * renames, cycles and removes tabs, relays parameter messages to every CParamTabView, and saves or
 * restores all tabs as a "log_layout" element. Each caption is kept twice: as the shown tab text
 * and as a CStoredText in the tab bar's data, and the data is what renaming and saving use. New
 * captions are numbered from m_captionCounter, which a layout read resets. Two timers drive the
 * document: the playback tick calls its OnTimer, and the connection tick passes its link state to
 * the sink.
 */
#include "views/tabs/ParamsView.h"

#include "data/LogData.h"
#include "data/ParamDescriptor.h"
#include "util/EventLog.h"
#include "util/StringTable.h"
#include "views/StoredText.h"
#include "views/ViewClasses.h"
#include "views/chart/BaseChartView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/tabs/CaptionPattern.h"
#include "views/tabs/ParamTabView.h"
#include "views/tree/ParamTreeView.h"
#include "xml/XmlAttributes.h"

#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tinyxml.h>

namespace {

// The document's tick runs every 50 ms; the link state is shown every 250 ms.
const int kPlaybackTickMs = 50;
const int kConnectionTickMs = 250;
// The link state while no document can tell it: idle.
const int kLinkIdle = 1;

const char* const kLayoutVersion = "1.0";

// Tab texts mark a keyboard mnemonic with "&"; a caption shows every "&" as it is. The tab
// strip measures every tab's text: a long caption is cut first.
QString TabText(const QString& caption)
{
    // Example: the caption "R&D" becomes the tab text "R&&D", which the tab bar shows as "R&D"
    // with no mnemonic.
    return CStoredText::Shown(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// The tab widget's own page stack, found as its direct child, gives the page size that all tabs
// share in GetPageSize.
CParamsView::CParamsView(QWidget* parent)
    : QWidget(parent)
    , CParamViewBase(this)
    , m_tabs(new QTabWidget(this))
    , m_pages(m_tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    m_tabs->setMovable(true);
    m_tabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tabs, &QTabWidget::tabBarDoubleClicked, this, [this](int index) {
        // A double click on the bar's empty area gives -1 and opens no dialog.
        if (index >= 0)
            RenameTab(index);
    });
    connect(m_tabs->tabBar(), &QWidget::customContextMenuRequested, this, &CParamsView::ShowTabMenu);

    connect(&m_playbackTimer, &QTimer::timeout, this, &CParamsView::OnPlaybackTimer);
    connect(&m_connectionTimer, &QTimer::timeout, this, &CParamsView::OnConnectionTimer);
    m_playbackTimer.start(kPlaybackTickMs);
    m_connectionTimer.start(kConnectionTickMs);
}

void CParamsView::SetParamTreeView(CParamTreeView* tree)
{
    m_paramTree = tree;
}

CParamTreeView* CParamsView::GetParamTreeView() const
{
    return m_paramTree;
}

CParamTabView* CParamsView::AddViewTab(const QMetaObject* paramViewClass, const std::optional<QString>& captionPattern)
{
    const QString pattern = captionPattern ? *captionPattern : QString::fromStdString(LoadResString(18));
    return AddViewTabCaptioned(paramViewClass, CCaptionPattern::FromProgramPattern(pattern));
}

CParamTabView* CParamsView::AddViewTabCaptioned(const QMetaObject* paramViewClass,
                                                const CCaptionPattern& captionPattern)
{
    if (!paramViewClass)
        g_EventLog.Assert(VLOG_PLACE, "CParamsView::AddViewTab");
    IViewHost* host = GetDataDocument();
    if (!host)
        return nullptr;
    if (host->CheckRecordingLock(true)) {
        g_EventLog.Info(VLOG_PLACE, "CParamsView::AddViewTab", "Could not add new tab during real-time capture.");
        return nullptr;
    }

    auto* tabView = new CParamTabView(m_tabs);
    tabView->SetParamViewClass(paramViewClass);
    // On failure the half-built tab is deleted, and no tab is inserted for it.
    if (!tabView->Create()) {
        g_EventLog.Error(VLOG_PLACE, "CParamsView::AddViewTab", "CParamTabView::Create() failed");
        delete tabView;
        return nullptr;
    }

    // The counter moves only after a successful Create, so a failed tab uses no number. Example:
    // with the counter at 2 and the numbered text "Chart ", the new tab is "Chart 3".
    ++m_captionCounter;
    InsertTab(tabView, captionPattern.MakeCaption(m_captionCounter));
    SetLayoutModified(false);
    return tabView;
}

QWidget* CParamsView::AddNonParamViewTab(const QMetaObject& viewClass, const QString& caption)
{
    IViewHost* host = GetDataDocument();
    if (!host || host->CheckRecordingLock(true))
        return nullptr;
    QWidget* view = CreateViewObject(viewClass, m_tabs);
    if (!view) {
        g_EventLog.Assert(VLOG_PLACE, "CParamsView::AddNonParamViewTab");
        return nullptr;
    }
    InsertTab(view, CStoredText().WithText(caption));
    return view;
}

void CParamsView::InsertTab(QWidget* view, const CStoredText& caption)
{
    const int index = m_tabs->addTab(view, TabText(caption.GetText()));
    // The tab's data keeps the caption as stored; GetTabCaption, renaming and saving read it from
    // there, not from the shown text.
    m_tabs->tabBar()->setTabData(index, QVariant::fromValue(caption));
    // While a layout is read, the current tab is left alone, and ReadFromXml selects one itself.
    if (!m_readingLayout)
        m_tabs->setCurrentIndex(index);
}

void CParamsView::RemoveTab(int index)
{
    QWidget* view = m_tabs->widget(index);
    // removeTab only takes the page out of the widget, so the page is deleted here.
    m_tabs->removeTab(index);
    delete view;
}

void CParamsView::ResetTabCounters()
{
    m_captionCounter = 0;
}

void CParamsView::RemoveAllTabs()
{
    // A recording document blocks the removal; with no host at all, the tabs are still removed.
    if (IViewHost* host = GetHost()) {
        if (host->CheckRecordingLock(true))
            return;
    }
    // Always removes the last tab, so no index shifts.
    while (m_tabs->count() > 0)
        RemoveTab(m_tabs->count() - 1);
}

void CParamsView::ClearTabs()
{
    // The counter is reset even when RemoveAllTabs is blocked.
    ResetTabCounters();
    RemoveAllTabs();
}

void CParamsView::RemoveParamTabs()
{
    // Walks backwards so that removing a tab does not shift the ones still to visit; non-parameter
    // tabs stay.
    for (int index = m_tabs->count() - 1; index >= 0; --index) {
        if (GetTabItemTabView(index))
            RemoveTab(index);
    }
}

void CParamsView::DeleteActiveTab()
{
    IViewHost* host = GetDataDocument();
    if (!host)
        return;
    // Only a stopped document lets a tab be deleted; otherwise the user sees the resource message.
    if (!host->IsStopped()) {
        host->ShowMessage(QString::fromStdString(LoadResString(12)), MessageIcon::Exclamation);
        return;
    }
    const int index = m_tabs->currentIndex();
    if (index < 0)
        return;
    RemoveTab(index);
    SetLayoutModified(false);
}

void CParamsView::NextTab()
{
    const int count = m_tabs->count();
    if (count > 0)
        m_tabs->setCurrentIndex(m_tabs->currentIndex() < 0 ? 0 : (m_tabs->currentIndex() + 1) % count);
}

void CParamsView::PreviousTab()
{
    const int count = m_tabs->count();
    // Example with 3 tabs: from tab 0 the previous one is (0 + 3 - 1) % 3 = 2, and with no tab
    // current it is the last.
    if (count > 0)
        m_tabs->setCurrentIndex(m_tabs->currentIndex() < 0 ? count - 1 : (m_tabs->currentIndex() + count - 1) % count);
}

void CParamsView::FocusActiveView()
{
    QWidget* page = m_tabs->currentWidget();
    const CParamTabView* tabView = qobject_cast<const CParamTabView*>(page);
    // A parameter tab passes focus to its chart or gauge panel; any other page takes focus itself.
    QWidget* view = tabView ? tabView->GetParamView() : page;
    if (view)
        view->setFocus(Qt::OtherFocusReason);
}

int CParamsView::GetTabCount() const
{
    return m_tabs->count();
}

QString CParamsView::GetTabCaption(int index) const
{
    return StoredCaption(index).GetText();
}

CStoredText CParamsView::StoredCaption(int index) const
{
    // An index with no data gives a default CStoredText.
    return m_tabs->tabBar()->tabData(index).value<CStoredText>();
}

CParamTabView* CParamsView::GetActiveTabView(const QMetaObject* paramViewClass) const
{
    CParamTabView* tabView = GetTabItemTabView(m_tabs->currentIndex());
    // With a class given, an active tab of another class counts as none.
    if (tabView && paramViewClass && !tabView->IsParamViewClass(*paramViewClass))
        return nullptr;
    return tabView;
}

QWidget* CParamsView::FindTabView(const QMetaObject& viewClass) const
{
    for (int index = 0; index < m_tabs->count(); ++index) {
        if (IsViewKindOf(m_tabs->widget(index), viewClass))
            return m_tabs->widget(index);
    }
    return nullptr;
}

void CParamsView::ActivateTabView(const QMetaObject& viewClass)
{
    for (int index = 0; index < m_tabs->count(); ++index) {
        // Every match becomes current in turn, so the last matching tab ends up shown.
        if (IsViewKindOf(m_tabs->widget(index), viewClass))
            m_tabs->setCurrentIndex(index);
    }
}

QWidget* CParamsView::GetTabItemView(int index) const
{
    return m_tabs->widget(index);
}

CParamTabView* CParamsView::GetTabItemTabView(int index) const
{
    return qobject_cast<CParamTabView*>(m_tabs->widget(index));
}

bool CParamsView::IsParamInAnyTab(const CParamAddressBase& address) const
{
    for (int index = 0; index < m_tabs->count(); ++index) {
        const CParamTabView* tabView = GetTabItemTabView(index);
        if (tabView && tabView->ContainsParam(&address))
            return true;
    }
    return false;
}

int CParamsView::CollectTabParams(std::vector<const CParamAddressBase*>& params) const
{
    params.clear();
    IViewHost* host = GetHost();
    int tabs = 0;
    for (int index = 0; index < m_tabs->count(); ++index) {
        const CParamTabView* tabView = GetTabItemTabView(index);
        if (!tabView)
            continue;
        ++tabs;
        for (const auto& entry : tabView->GetUseCounts()) {
            // A key the log does not know still adds an entry, a null one, so the list has one
            // entry per counted parameter across all parameter tabs. The return value is the
            // number of those tabs.
            const CParamDescriptor* channel = host ? host->GetLogData().FindParamByKey(entry.first) : nullptr;
            params.push_back(channel ? channel->GetAddress() : nullptr);
        }
    }
    return tabs;
}

// The log keeps the parameter's display properties, so the document is changed even when no
// tab shows the parameter.
void CParamsView::NotifyParamChanged(const CParamAddressBase& address)
{
    for (int index = 0; index < m_tabs->count(); ++index) {
        if (CParamTabView* tabView = GetTabItemTabView(index))
            tabView->NotifyParamChanged(&address);
    }
    if (IViewHost* host = GetHost())
        host->SetLayoutModified(true, true);
}

void CParamsView::SelectParamInAllTabs(const CParamAddressBase* address)
{
    for (int index = 0; index < m_tabs->count(); ++index) {
        if (CParamTabView* tabView = GetTabItemTabView(index))
            tabView->SelectParam(address);
    }
}

int CParamsView::SendToAllTabs(const ViewMessage& message)
{
    int tabs = 0;
    for (int index = 0; index < m_tabs->count(); ++index) {
        if (CParamTabView* tabView = GetTabItemTabView(index)) {
            tabView->SendToViews(message);
            ++tabs;
        }
    }
    return tabs;
}

void CParamsView::RenameTab(int index)
{
    if (index < 0 || index >= m_tabs->count())
        return;
    QString caption = GetTabCaption(index);
    // Repeats until the user cancels or a caption is accepted, each time starting from the text
    // last typed.
    for (;;) {
        bool accepted = false;
        caption = QInputDialog::getText(this, QStringLiteral("Rename Tab"), QStringLiteral("Tab &Caption:"),
                                        QLineEdit::Normal, caption, &accepted);
        if (!accepted || SetTabCaption(index, caption))
            return;
        // Asked again with the text as typed, for the user to mend.
        IViewHost* host = GetHost();
        // Without a host the refusal cannot be shown, so the dialog is not offered again.
        if (!host)
            return;
        const CStoredText stored = StoredCaption(index);
        host->ShowMessage(
            stored.RefusalMessage(QStringLiteral("This tab caption is"), caption, stored.FindUnstorable(caption)),
            MessageIcon::Exclamation);
    }
}

bool CParamsView::SetTabCaption(int index, const QString& caption)
{
    if (index < 0 || index >= m_tabs->count())
        return false;
    const CStoredText stored = StoredCaption(index);
    // A non-negative result from FindUnstorable refuses the text and leaves the tab unchanged.
    if (stored.FindUnstorable(caption) >= 0)
        return false;
    m_tabs->setTabText(index, TabText(caption));
    // The new text goes into a copy of the stored caption, so it keeps whatever else that caption
    // carries.
    m_tabs->tabBar()->setTabData(index, QVariant::fromValue(stored.WithText(caption)));
    SetLayoutModified(false);
    return true;
}

TiXmlElement* CParamsView::WriteAsXml()
{
    auto* layout = new TiXmlElement("log_layout");
    layout->SetAttribute("version", kLayoutVersion);
    for (int index = 0; index < m_tabs->count(); ++index) {
        CParamTabView* tabView = GetTabItemTabView(index);
        const QWidget* paramView = tabView ? tabView->GetParamView() : nullptr;
        // Tabs whose panel is not a CParamViewBase, and non-parameter tabs, are not saved;
        // "selected" still compares against the index among all tabs.
        if (!dynamic_cast<const CParamViewBase*>(paramView))
            continue;
        auto* tabElement = new TiXmlElement("tab_view");
        tabElement->SetAttribute("selected", index == m_tabs->currentIndex() ? 1 : 0);
        // The caption is written in its stored form, which ReadFromXml passes back into a
        // CStoredText.
        tabElement->SetAttribute("caption", StoredCaption(index).GetStored());
        tabElement->SetAttribute("param_view_class", paramView->metaObject()->className());
        tabElement->LinkEndChild(tabView->WriteAsXml());
        layout->LinkEndChild(tabElement);
    }
    return layout;
}

std::string CParamsView::DescribeUnreadableLayout(const TiXmlElement* element)
{
    // Returns an empty string for a layout this code reads, otherwise the reason it cannot. Only a
    // "log_layout" root whose version matches kLayoutVersion passes.
    if (!element)
        return "no layout element";
    if (element->ValueStr() != "log_layout")
        return "its root element is \"" + element->ValueStr() + "\", not \"log_layout\"";
    const char* version = element->Attribute("version");
    if (!version)
        return "its layout has no version";
    if (version != std::string(kLayoutVersion))
        return "its layout is of version \"" + std::string(version) + "\", not \"" + kLayoutVersion + "\"";
    return std::string();
}

// Only the selected tab is shown while the layout is read: the one the layout marks, else the
// last one read, as each new tab would be selected in turn. The others are laid out and drawn
// when chosen.
bool CParamsView::ReadFromXml(const TiXmlElement* element)
{
    if (!DescribeUnreadableLayout(element).empty())
        return false;
    // The counter restarts, and each numbered caption is renumbered from it. A saved "Chart 7"
    // read as the first tab becomes "Chart 1", while a caption without trailing digits stays as
    // saved.
    m_captionCounter = 0;
    CParamTabView* tabToSelect = nullptr;
    CParamTabView* lastTab = nullptr;
    int tabs = 0;
    int params = 0;
    int leftOut = 0;
    BeginLayoutRead();
    try {
        for (const TiXmlElement* tab = element->FirstChildElement("tab_view"); tab; tab = tab->NextSiblingElement()) {
            // The caption keeps the encoding of its bytes, whatever the tab's number becomes.
            const CCaptionPattern caption =
                CCaptionPattern::FromRestoredCaption(CStoredText(GetAttributeString(tab, "caption")));
            const bool selected = GetAttributeBool(tab, "selected");
            const QMetaObject* viewClass = FindParamViewClass(GetAttributeString(tab, "param_view_class"));
            // Tabs of unknown classes are skipped without counting as left out.
            if (!viewClass)
                continue;
            // Once the tab limit is reached, or the shown gauges and plots reach theirs, each
            // later tab counts as left out. The parameter check runs before a tab is added, so the
            // last tab read may take the total past the limit.
            if (tabs == kMaxLayoutTabs || params >= kMaxLayoutParams) {
                ++leftOut;
                continue;
            }
            CParamTabView* tabView = AddViewTabCaptioned(viewClass, caption);
            // A tab refused by AddViewTabCaptioned, as during recording, is skipped and not
            // counted.
            if (!tabView)
                continue;
            ++tabs;
            lastTab = tabView;
            // Shown before it reads its views, which then take their sizes.
            if (selected) {
                tabToSelect = tabView;
                m_tabs->setCurrentWidget(tabView);
            }
            if (const TiXmlElement* own = tab->FirstChildElement("param_tab_view"))
                tabView->ReadFromXml(own);
            // Adds the gauges or plots that the tab's parameter view now holds.
            params += CountShownParams(*tabView);
        }
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CParamsView::ReadFromXml");
    }
    // Runs after the loop even when it threw, so the tree's scrolling is released.
    EndLayoutRead(leftOut);
    if (!tabToSelect)
        tabToSelect = lastTab;
    if (tabToSelect)
        m_tabs->setCurrentWidget(tabToSelect);
    // True whenever the root was readable, even when tabs were skipped or an exception ended the
    // read.
    return true;
}

void CParamsView::BeginLayoutRead()
{
    m_readingLayout = true;
    // The tree held here is the one released in EndLayoutRead, even if SetParamTreeView changes
    // m_paramTree in between.
    m_readingTree = m_paramTree;
    if (m_readingTree)
        m_readingTree->HoldScrolling();
}

void CParamsView::EndLayoutRead(int leftOut)
{
    if (m_readingTree)
        m_readingTree->ReleaseScrolling();
    m_readingTree = nullptr;
    m_readingLayout = false;
    // Logged only when tabs were actually left out.
    if (leftOut > 0)
        g_EventLog.Error(VLOG_PLACE, "CParamsView::ReadFromXml",
                         "A dashboard holds " + std::to_string(kMaxLayoutTabs) + " tabs and " +
                             std::to_string(kMaxLayoutParams) + " gauges and chart lines: " + std::to_string(leftOut) +
                             " more tabs of its layout were left out.");
}

int CParamsView::CountShownParams(const CParamTabView& tabView)
{
    const QWidget* view = tabView.GetParamView();
    // Other panel kinds count 0 toward the layout's parameter limit.
    if (const auto* panel = qobject_cast<const CParamGaugeView*>(view))
        return panel->GetGaugeCount();
    if (const auto* chart = qobject_cast<const CBaseChartView*>(view))
        return chart->GetPlotCount();
    return 0;
}

void CParamsView::HandleViewMessage(const ViewMessage& message)
{
    // Only playback positions are passed on to the tabs from here; other messages are ignored.
    if (std::holds_alternative<ViewMsg::PlaybackPosition>(message))
        SendToAllTabs(message);
}

bool CParamsView::OnCommand(int command)
{
    if (command != ID_RENAME_TAB)
        return false;
    RenameTab(m_tabs->currentIndex());
    return true;
}

std::optional<QSize> CParamsView::GetPageSize() const
{
    // m_shown is set by the first showEvent and never cleared, so the size is known from the first
    // showing on.
    if (!m_shown || !m_pages)
        return std::nullopt;
    return m_pages->contentsRect().size();
}

void CParamsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_shown = true;
}

void CParamsView::keyPressEvent(QKeyEvent* event)
{
    // A key that the playback handling takes does not reach the base class.
    if (!OfferToPlaybackKeys(*event))
        QWidget::keyPressEvent(event);
}

void CParamsView::ShowTabMenu(const QPoint& position)
{
    const int index = m_tabs->tabBar()->tabAt(position);
    if (index < 0)
        return;
    // The tab under the cursor becomes current before the menu opens.
    m_tabs->setCurrentIndex(index);
    QMenu menu(this);
    // The index is captured when the menu opens; exec below blocks until the menu closes.
    connect(menu.addAction(QStringLiteral("&Rename...")), &QAction::triggered, this,
            [this, index] { RenameTab(index); });
    menu.exec(m_tabs->tabBar()->mapToGlobal(position));
}

void CParamsView::OnPlaybackTimer()
{
    if (IViewHost* host = GetHost())
        host->OnTimer();
}

void CParamsView::OnConnectionTimer()
{
    // Without a sink, the link state is not even read.
    if (!m_connectionStateSink)
        return;
    const IViewHost* host = GetHost();
    m_connectionStateSink(host ? host->GetLinkState() : kLinkIdle);
}
