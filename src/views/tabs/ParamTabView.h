#pragma once
// One dashboard tab: the parameter list above, the tools view with the chart or gauge panel
// below, split by a bar the user can move. The tab keeps how many uses (plots, gauges, embedded
// charts) each of its parameters has, so that the list has one row per parameter and loses it
// only with the last use. It relays the tab's parameter messages to its two views and keeps
// its part of the dashboard layout, "param_tab_view".
#include "data/ParamAddressKey.h"
#include "views/ParamViewBase.h"

#include <QWidget>

#include <map>
#include <optional>

class CParamSplitterWnd;
class CParamListView;
class CParamToolsView;

class CParamTabView : public QWidget, public CParamViewBase
{
    Q_OBJECT

public:
    using UseCounts = std::map<CParamAddressKey, int32_t>;

    explicit CParamTabView(QWidget* parent = nullptr);

    // The class of the chart or gauge panel; set before Create.
    void SetParamViewClass(const QMetaObject* viewClass) { m_paramViewClass = viewClass; }
    const QMetaObject* GetParamViewClass() const { return m_paramViewClass; }
    // True when the tab's parameter view has the class's name.
    bool IsParamViewClass(const QMetaObject& viewClass) const;
    // Makes the splitter with the list, the tools view and the parameter view; without a
    // document the rows stay empty. False, with the reason in the event log, when a part fails.
    bool Create();

    // This tab's views (logging an error when one is missing).
    CParamToolsView* GetParamToolsView() const;
    CParamListView* GetParamListView() const;
    QWidget* GetParamView() const;
    CParamSplitterWnd* GetSplitter() const { return m_splitter; }
    // The size the tab has once chosen: the page every tab of the container shares. None while
    // the container has never been shown, as in a window not shown yet.
    std::optional<QSize> GetSizeWhenShown() const;
    // The size its chart or gauge panel gets when the tab is shown at the page size: below the
    // list and the bar, under the toolbar.
    QSize GetParamViewSizeAt(QSize page) const;

    // A view message to the parameter view, the list view or both (parameter view first).
    void SendToParamView(const ViewMessage& message);
    void SendToListView(const ViewMessage& message);
    void SendToViews(const ViewMessage& message);

    // Adds a use of the parameter and gives it to the parameter view: a plot, or a gauge of
    // the class (the default kind without one).
    bool AddGauge(const CParamAddressBase* address, const QMetaObject* gaugeClass = nullptr);
    // One use more or less. Refused while the document records; the list gets the row with the
    // first use and loses it with the last.
    bool AddParamRef(const CParamAddressBase* address);
    bool ReleaseParam(const CParamAddressBase* address);
    // Takes the parameter out of the tab whatever its uses: every plot and gauge of it goes.
    bool RemoveParam(const CParamAddressBase* address);
    // The tree's check box: removes a held parameter unless keepWhenHeld, adds a missing one
    // unless noAddWhenMissing.
    void ToggleParam(const CParamAddressBase* address, bool keepWhenHeld, bool noAddWhenMissing);
    void SelectParam(const CParamAddressBase* address);
    // The parameter's colours or range changed.
    void NotifyParamChanged(const CParamAddressBase* address);
    bool ContainsParam(const CParamAddressBase* address) const;
    // False when the tab has never held the parameter or holds it no more.
    bool GetParamRefCount(const CParamAddressBase* address, int32_t& count) const;
    const UseCounts& GetUseCounts() const { return m_useCounts; }

    void ClearParams() override;
    TiXmlElement* WriteAsXml() override;
    bool ReadFromXml(const TiXmlElement* element) override;

    // Hides the list, or brings it back at a third of the tab's height.
    void ToggleSplitter();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The document unless it records: then the user is told, and none.
    IViewHost* GetDocumentForChange() const;
    // Tells the container that the tab's parameters changed.
    void ReportTabParamsChanged() const;
    // The list's height as a save keeps it: the one it has now; for a tab out of view, the one
    // it will have once chosen, or, in a window never shown, the one it was opened with.
    int GetSavedSplitterHeight() const;

    CParamSplitterWnd* m_splitter;
    const QMetaObject* m_paramViewClass = nullptr;
    UseCounts m_useCounts;
};
