#pragma once
// The graph of a chart view: a Qwt plot whose plot area shows the mouse cursor of the chart's
// cursor mode and, in the track-zoom mode, zooms the time axis to the stretch the user drags
// over. It reports clicks, drags, keys, the end of a zoom drag and right clicks to the chart
// view that owns it; plots, axes, cursor and legend are the view's business.
#include <qwt_plot.h>

#include <QCursor>

#include <array>
#include <optional>

class CBaseChartView;
class CChartOverlay;
class QRubberBand;

class CChartWnd : public QwtPlot
{
    Q_OBJECT

public:
    enum CursorMode { DataCursorMode = 0, TrackZoomMode = 1, ZoomInMode = 2, ZoomOutMode = 3 };

    explicit CChartWnd(CBaseChartView* owner, QWidget* parent = nullptr);
    ~CChartWnd() override;

    // Does nothing for the current mode; else the plot area's drags zoom (track zoom) or report
    // to the owner, the mouse cursor changes when the mouse is over the plot area, and
    // CursorModeChanged tells of the new mode.
    void SetCursorMode(int mode);
    int GetCursorMode() const { return m_cursorMode; }
    // True while a drag in the plot area zooms instead of reporting mouse events.
    bool IsTrackZooming() const { return m_cursorMode == TrackZoomMode; }

    // The legend and data cursor, drawn over the plot area.
    CChartOverlay& GetOverlay() const { return *m_overlay; }

    // The time-axis value (days) at a pixel column of the plot area.
    double TimeAt(int canvasX) const;

signals:
    // The cursor mode changed: by a command, or at the end of a zoom drag.
    void CursorModeChanged(int mode);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Sets the mouse cursor of the current mode over the plot area; false for a mode without one.
    bool SetModeCursor();
    void RefreshCursor();
    const QCursor& ModeCursor(int mode);
    bool OnCanvasMouse(QEvent* event);
    void StartZoomDrag(const QPoint& position);
    void FinishZoomDrag();

    CBaseChartView* m_owner;
    int m_cursorMode = DataCursorMode;
    std::array<std::optional<QCursor>, 4> m_cursors;
    CChartOverlay* m_overlay;
    QRubberBand* m_rubberBand = nullptr;
    QPoint m_dragStart;
    bool m_dragging = false;
};
