#pragma once
// The shape of the selection frame around a gauge, by its display mode: nothing, a thin
// insertion line, a band to drag the gauge to another cell, or a band with eight grab handles to
// move and resize it freely. It gives the frame's outset beyond the framed gauge, the twelve
// parts (four bands, four corner and four middle handles) that make its window region and hit
// areas, which part a point hits, how a drag changes the frame's rectangle, and how a free drag
// past the panel's edges scrolls the panel. The unit of every size is the border B (one pixel).
#include "views/ViewMessages.h"

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <array>
#include <optional>

class CCursorFrameShape
{
public:
    enum Mode : int { Invisible = 0, InsertionLine = 1, SelectionBand = 2, HandleBand = 3 };
    // The hit codes of the parts: a band moves, a handle moves its edges.
    enum HitCode : int {
        HitNothing = -1,
        HitMove = 2,
        HitLeft = 10,
        HitRight = 11,
        HitTop = 12,
        HitTopLeft = 13,
        HitTopRight = 14,
        HitBottom = 15,
        HitBottomLeft = 16,
        HitBottomRight = 17,
    };
    enum Part : int {
        LeftBand,
        TopBand,
        RightBand,
        BottomBand,
        TopLeftHandle,
        TopRightHandle,
        BottomLeftHandle,
        BottomRightHandle,
        LeftHandle,
        TopHandle,
        RightHandle,
        BottomHandle,
        kPartCount
    };

    explicit CCursorFrameShape(QSize border = QSize(1, 1));

    // The parts, region and outset of a frame window of the size in the mode.
    void Build(int mode, QSize size);
    int GetMode() const { return m_mode; }
    QSize GetBorder() const { return m_border; }
    // How far the frame reaches beyond the framed rectangle on each side.
    QPoint GetOutset() const { return OutsetOf(m_mode, m_border); }
    static QPoint OutsetOf(int mode, QSize border);
    // The part's rectangle in frame coordinates; empty for an absent handle.
    QRect GetPart(int part) const { return m_parts[static_cast<size_t>(part)]; }
    bool HasSideHandles() const { return m_sideHandles; }
    bool HasTopBottomHandles() const { return m_topBottomHandles; }
    // The frame window's shape: only its border is a window at all.
    QRegion GetRegion() const { return m_region; }
    // The hit code of a point in frame coordinates: the band moves everywhere in the plain band;
    // handles before bands with handles; nothing in the other modes, whose frame lets the
    // mouse through.
    int HitTest(QPoint point) const;
    static int CodeOfPart(int part);
    // Whether a drag may start on the code in the mode.
    static bool CanDrag(int mode, int code);

    // The rectangle after a drag by delta on the part of the code: the band moves it, a handle
    // its edges, and an edge that passes its opposite stops there.
    static QRect DragRect(const QRect& rect, int code, QPoint delta);

    // The panel a free drag keeps the frame in: its client size, which directions it scrolls in
    // while dragged (0 horizontal, 1 vertical, 3 both, others none), its scroll bars, and the
    // scroll information of each direction.
    struct Panel
    {
        QSize client;
        int autoScroll = 3;
        bool horizontalBar = false;
        bool verticalBar = false;
        ScrollInfo horizontal;
        ScrollInfo vertical;
    };
    struct Kept
    {
        QRect rect;
        std::optional<ScrollInfo> horizontal; // set when it changed
        std::optional<ScrollInfo> vertical;
    };
    // Holds a dragged rectangle (client coordinates) in the panel: dragged past the start the
    // panel scrolls back (never past its range's start), past the end its range grows and it
    // scrolls on, and the rectangle stays in the client area.
    static Kept KeepInPanel(QRect rect, const Panel& panel);

private:
    QSize m_border;
    int m_mode = Invisible;
    std::array<QRect, kPartCount> m_parts{};
    bool m_sideHandles = false;
    bool m_topBottomHandles = false;
    QRegion m_region;
};
