#pragma once
// The dashboard tab container: the document's view. Its tabs are the dashboards (chart or gauge
// tabs, each with its parameter list) and the "Info" page; it saves and restores the whole
// arrangement as "log_layout", forwards view messages to every tab and answers for the
// parameters of all tabs. Its timers drive playback and the link-state display.
#include "views/ParamViewBase.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CCaptionPattern;
class CParamTabView;
class CParamTreeView;
class CStoredText;
class QStackedWidget;
class QTabWidget;

class CParamsView : public QWidget, public CParamViewBase
{
    Q_OBJECT

public:
    // A dashboard holds at most this many tabs, as a gauge tab holds at most 256 gauges and a
    // chart 256 lines; the tabs of a layout beyond them are left out. So are the tabs after the
    // one that brings the gauges and chart lines of the dashboard to kMaxLayoutParams: each
    // takes the time to make, and a dashboard of more than that shows nothing one could read.
    static constexpr int kMaxLayoutTabs = 256;
    static constexpr int kMaxLayoutParams = 1024;

    explicit CParamsView(QWidget* parent = nullptr);

    // The document whose log the tabs show; none detaches the container.
    void SetHost(IViewHost* host) { AttachHost(host); }
    IViewHost* GetHost() const { return GetAttachedHost(); }
    // The parameter tree that serves this container (it tells the container itself), in which
    // restored gauges look up their parameters.
    void SetParamTreeView(CParamTreeView* tree);
    CParamTreeView* GetParamTreeView() const;

    // A dashboard tab at the end, selected, with a chart or gauge panel of the class. Its
    // caption is the pattern ("Chart %d" when none) with a "%d" at its end replaced by the
    // running tab number; no other part of the pattern is interpreted. Refused while recording.
    CParamTabView* AddViewTab(const QMetaObject* paramViewClass,
                              const std::optional<QString>& captionPattern = std::nullopt);
    // A tab with a view of any class, such as the "Info" page; refused while recording.
    QWidget* AddNonParamViewTab(const QMetaObject& viewClass, const QString& caption);
    void ResetTabCounters();
    // Every tab goes, unless the document records.
    void RemoveAllTabs();
    // For a new or closed document: the counters restart and every tab goes.
    void ClearTabs();
    // The dashboard tabs go, the "Info" tab stays.
    void RemoveParamTabs();
    // The selected tab goes, only while the document is stopped.
    void DeleteActiveTab();
    // The neighbouring tab, wrapping around.
    void NextTab();
    void PreviousTab();
    // Gives the keyboard to the selected tab's chart or gauge panel (or the page it shows), so
    // that the cursor and playback keys reach it rather than the tab strip.
    void FocusActiveView();

    int GetTabCount() const;
    QString GetTabCaption(int index) const;
    // The selected tab's tab view; none when a class is given and the tab shows another.
    CParamTabView* GetActiveTabView(const QMetaObject* paramViewClass = nullptr) const;
    // The first tab whose view is of the class or derives from it.
    QWidget* FindTabView(const QMetaObject& viewClass) const;
    void ActivateTabView(const QMetaObject& viewClass);
    QWidget* GetTabItemView(int index) const;
    CParamTabView* GetTabItemTabView(int index) const;

    bool IsParamInAnyTab(const CParamAddressBase& address) const;
    // For every tab and every parameter it holds, the log channel's address (none for a
    // parameter without channel); a parameter of several tabs comes once per tab. Returns the
    // number of tabs.
    int CollectTabParams(std::vector<const CParamAddressBase*>& params) const;
    void NotifyParamChanged(const CParamAddressBase& address);
    void SelectParamInAllTabs(const CParamAddressBase* address);
    // Sends the message to the parameter view and then the list view of every dashboard tab;
    // returns the number of tabs.
    int SendToAllTabs(const ViewMessage& message);

    // Asks the user for the tab's new caption, again after a caption that cannot be stored.
    void RenameTab(int index);
    // The tab's new caption, as the rename dialog gives it. A caption keeps the encoding its
    // bytes were read in (StoredText.h): false, with nothing changed, when that encoding cannot
    // hold the caption.
    bool SetTabCaption(int index, const QString& caption);
    TiXmlElement* WriteAsXml() override;
    // Adds the tabs of a "log_layout" of version "1.0" behind the present ones, kMaxLayoutTabs
    // at most (the event log tells of those left out); false, with nothing changed, for another
    // element or version. A caption's trailing digits become the tab's running number
    // ("Chart 12" may come back as "Chart 3"); the rest of a caption stays as it was written.
    bool ReadFromXml(const TiXmlElement* element) override;
    // Why the element is no layout that ReadFromXml reads; empty for a "log_layout" of version
    // "1.0".
    static std::string DescribeUnreadableLayout(const TiXmlElement* element);
    void HandleViewMessage(const ViewMessage& message) override;
    bool OnCommand(int command) override;

    // The main frame's display of the link state (0 no driver, 1 idle or closed, 2 error,
    // 3 link good), called every 250 ms.
    void SetConnectionStateSink(std::function<void(int)> sink) { m_connectionStateSink = std::move(sink); }

    QTabWidget* GetTabStrip() const { return m_tabs; }
    // The size a tab's page is shown at, the same for every tab. None while the container has
    // never been shown, as in a window not shown yet, which gives its panes no sizes.
    std::optional<QSize> GetPageSize() const;

    // A tab's parameters changed; the parameter tree redraws its check boxes.
    void NotifyTabParamsChanged() { emit TabParamsChanged(); }

signals:
    void TabParamsChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CParamTabView* AddViewTabCaptioned(const QMetaObject* paramViewClass, const CCaptionPattern& captionPattern);
    void InsertTab(QWidget* view, const CStoredText& caption);
    CStoredText StoredCaption(int index) const;
    // While a layout is read, new tabs are not shown and the tree scrolls once, at the end;
    // the event log tells of the tabs the layout had beyond the bounds.
    void BeginLayoutRead();
    void EndLayoutRead(int leftOut);
    // The gauges of a gauge tab, the lines of a chart tab.
    static int CountShownParams(const CParamTabView& tabView);
    void RemoveTab(int index);
    void ShowTabMenu(const QPoint& position);
    void OnPlaybackTimer();
    void OnConnectionTimer();

    QTabWidget* m_tabs;
    // The tab strip's pages: its rectangle is the one the page in view is given.
    QStackedWidget* m_pages;
    // The container has been shown: its pages have their sizes.
    bool m_shown = false;
    QPointer<CParamTreeView> m_paramTree;
    int m_captionCounter = 0;
    // While a layout is read, each new tab is added without being shown: only the one selected
    // at the end is laid out and drawn.
    bool m_readingLayout = false;
    QPointer<CParamTreeView> m_readingTree;
    QTimer m_playbackTimer;
    QTimer m_connectionTimer;
    std::function<void(int)> m_connectionStateSink;
};
