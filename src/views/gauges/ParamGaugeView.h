#pragma once
// The gauge panel of a gauge tab: analog, thermometer and digital gauges and embedded charts
// (all "gauges" here) in a grid of equal cells, row by row, as many per row as the panel's
// width holds, with a zoom level that sets the cells' size. One gauge at a time is selected
// and framed; dragging the frame or the toolbar moves it to another cell. The panel creates,
// replaces, moves and deletes gauges, hands the view messages on to them, steps the playback
// position over its parameters' samples, and keeps its part of the dashboard layout
// ("param_view"), in which embedded charts are not kept. In design mode, which only a restored
// layout switches on, gauges have places and sizes of their own and the frame resizes them.
//
// The panel is spread over ParamGaugeView.cpp (gauges, grid, selection, messages, commands and
// keys) and ParamGaugeViewLayout.cpp (the layout element and the frame's drags).
#include "views/ParamViewBase.h"
#include "views/gauges/CursorWndHost.h"
#include "views/gauges/GaugeGrid.h"

#include <QAbstractScrollArea>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CBaseGaugeView;
class CCursorWnd;

class CParamGaugeView : public QAbstractScrollArea, public CParamViewBase, public ICursorWndHost
{
    Q_OBJECT

public:
    // The gauge-panel toolbar (GetToolBarId).
    static const int kToolBarId = 6;
    // A layout names no more gauges than this for one panel.
    static const int kMaxGauges = 256;
    // Keys step the playback position at most once per this many milliseconds.
    static const uint32_t kStepInterval = 31;

    struct StylePair
    {
        int style;
        int fill;
    };

    Q_INVOKABLE explicit CParamGaugeView(QWidget* parent = nullptr);
    ~CParamGaugeView() override;

    // The kind of gauge a parameter gets when no kind is asked for: on/off and state
    // parameters a digital gauge, others the kind of the "Gauge Style" setting.
    static const char* DefaultGaugeClassName(const CParamAddressBase& address);
    static const QMetaObject* DefaultGaugeClass(const CParamAddressBase& address);

    void ClearParams() override;
    TiXmlElement* WriteAsXml() override;
    bool ReadFromXml(const TiXmlElement* element) override;
    void HandleViewMessage(const ViewMessage& message) override;
    int GetToolBarId() const override { return kToolBarId; }
    bool OnCommand(int command) override;
    bool QueryCommand(int command, CCommandState& state) const override;

    int GetGaugeCount() const { return static_cast<int>(m_gauges.size()); }
    // The gauge's window, an embedded chart's too; none for an index out of range.
    QWidget* GetGaugeWindow(int index) const;
    // The gauge, or none for an embedded chart or an index out of range.
    CBaseGaugeView* GetGauge(int index) const;
    int GetSelection() const { return m_selection; }
    int GetDropTarget() const { return m_dropTarget; }
    bool IsDesignMode() const { return m_grid.IsDesignMode(); }
    const CGaugeGrid& GetGrid() const { return m_grid; }
    CCursorWnd* GetFrame() const { return m_frame; }
    // The scroll position: panel coordinates are client coordinates plus it.
    QPoint GetScrollPosition() const;

    void SetZoomLevel(int level);
    int GetZoomLevel() const { return m_grid.GetZoomLevel(); }
    QSize GetGaugeSize() const { return m_grid.GetGaugeSize(); }
    void SetGaugesPerRow(int count);
    int GetGaugesPerRow() const;
    void LayoutGauges();
    // The gauge's rectangle in client coordinates.
    QRect GetGaugeRect(int index) const;
    // Scrolls the gauge, with the frame around it, or the frame itself (-1) into view.
    void EnsureVisible(int index);
    void SetSelection(int index);
    void SelectParam(const CParamAddressBase* address);
    int FindGauge(const CParamAddressBase& address) const;
    int FindGaugeByWindow(const QWidget* gauge) const;
    // The gauge at a client point, or -1.
    int GetGaugeFromPoint(QPoint point) const;
    // A new gauge (or embedded chart) of the class with its own copies of the parameter and
    // style, not yet in the panel's grid; none without a document or for a class that is
    // neither.
    QWidget* CreateGauge(const CParamAddressBase* address, const QMetaObject* gaugeClass,
                         std::optional<StylePair> style);
    void DeleteGauge(int index);
    void DestroyAllGauges();
    // The parameters a gauge or embedded chart shows, once each.
    std::vector<const CParamAddressBase*> CollectGaugeParams(int index) const;
    void SendToGauges(const ViewMessage& message);
    // Steps the playback position over the tab's sample times: forward for steps above 0.
    void StepCursor(int steps);
    // The playback position at the sample time nearest ms.
    void StepTo(int32_t ms);
    void UpdateFrameMode();

    // The clock of the steps' rate limit (a tick count in milliseconds); a new clock starts
    // afresh.
    static void SetTickSource(std::function<uint32_t()> tickCount);

    void OnCursorMessage(const ViewMessage& message) override { HandleViewMessage(message); }
    CCursorFrameShape::Panel GetFramePanel() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CParamListView* GetTabListView() const;
    void OnAddParam(const CParamAddressBase& address, const QMetaObject* gaugeClass);
    void OnRemoveParam(const CParamAddressBase& address);
    void OnGaugeActivated(QWidget* gauge);
    void OnDeleteGauge(QWidget* gauge);
    void OnReplaceGauge(const GaugeReplaceRequest& request);
    void OnForwardToGauges(ViewMessageId wrapped);
    void MoveSelected(bool right);
    bool HandlePanelKey(int code, bool shift);
    // The scroll sizes: the panel's extent, and the scroll bars that follow it.
    void SetScrollSizes(QSize total);
    void UpdateScrollBars();
    void ScrollTo(QPoint position);
    // The frame around a client rectangle of a gauge.
    QRect FrameRectAround(const QRect& gaugeRect) const;
    // Removes a gauge from the panel; it is deleted once the event it may be handling is done.
    void DiscardGauge(QWidget* gauge);
    // The view side of a gauge's window, and the one parameter of a gauge (none for a chart).
    static CParamViewBase* ViewOf(QWidget* gauge);
    static const CParamAddressBase* ParamOf(const QWidget* gauge);

    // The frame's drags (ParamGaugeViewLayout.cpp).
    bool CheckGridDrag(const char* method) const;
    void OnCursorEnterMove();
    void OnCursorMoving(QPoint point);
    void OnCursorMoved();
    void OnCursorSized();
    void OnSetScrollInfo(const ViewMsg::SetScrollInfo& info);

    std::vector<QWidget*> m_gauges;
    CGaugeGrid m_grid;
    int m_gaugeCounter = 0;
    int m_selection = -1;
    int m_dropTarget = -1;
    CCursorWnd* m_frame;
    QSize m_total;
    // A layout's count of gauges per row, waiting for the width the panel has once shown.
    int m_pendingGaugesPerRow = 0;
    // The count of gauges per row the layout read held (0 when none).
    int m_storedGaugesPerRow = 0;
    void ApplyPendingGaugesPerRow();
    // The width the gauges are laid out in: the viewport's, or, while the panel waits to be
    // shown, one that holds the layout's count of gauges to a row.
    int LayoutWidth() const;
    // In design mode, the extent of the gauges' own rectangles, each grown by the margin.
    QSize GetDesignExtent() const;

    // The grid as a save keeps it, with its count of gauges to a row, and whether the gauges'
    // rectangles are its cells rather than where the gauges stand now.
    struct SavedGrid
    {
        CGaugeGrid grid;
        int perRow = 1;
        bool cells = false;
    };
    // The grid the panel shows now; for a panel out of view, the one it will show when its tab
    // is chosen, or, in a window never shown, the one it was opened with.
    SavedGrid GetSavedGrid() const;
    // The grid the panel shows at a size of its own, its scroll bars as they then are.
    SavedGrid GetGridAtSize(QSize size) const;
    // The panel's size when its tab is chosen; none while the window was never shown.
    std::optional<QSize> GetSizeWhenShown() const;
};
