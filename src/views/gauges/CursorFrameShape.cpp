/*
 * Computes the cursor frame's geometry, with every size counted in borders B. Build must run
 * before GetPart, GetRegion and HitTest reflect a mode. It clears every part and, for the handle
 * band, lays out up to twelve rectangles whose union becomes the window region. During a drag, the
 * static helpers take over: HitTest picks a code at the press, CanDrag admits it, DragRect applies
 * each mouse delta, and KeepInPanel holds the result in the panel, adjusting the scroll
 * information.
 */
#include "views/gauges/CursorFrameShape.h"

#include <algorithm>

namespace {

// A rectangle from its edges, the right and bottom ones outside it.
QRect Edges(int left, int top, int right, int bottom)
{
    // Negative sizes become 0, so a frame too small for its parts gives empty rectangles, never
    // inverted ones. For example, Edges(10, 0, 4, 5) has width 0.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// The frame is never smaller than its mode draws.
QSize LeastSize(int mode, QSize border)
{
    // With B = 1, the line is at least 1 wide, the plain band at least 5×5 and the handle band at
    // least 7×7, the size of one corner handle.
    switch (mode) {
    case CCursorFrameShape::InsertionLine: return QSize(border.width(), 0);
    case CCursorFrameShape::SelectionBand: return border * 5;
    case CCursorFrameShape::HandleBand: return border * 7;
    default: return QSize(0, 0);
    }
}

} // namespace

// The border is at least 1×1, so every multiple of it is positive.
CCursorFrameShape::CCursorFrameShape(QSize border) : m_border(border.expandedTo(QSize(1, 1))) {}

QPoint CCursorFrameShape::OutsetOf(int mode, QSize border)
{
    switch (mode) {
    // The handle band's outset, 6B, equals the inner edge of its bands, which begin B in from the
    // window edge and are 5B thick.
    case InsertionLine: return QPoint(border.width(), border.height());
    case SelectionBand: return QPoint(5 * border.width(), 5 * border.height());
    case HandleBand: return QPoint(6 * border.width(), 6 * border.height());
    default: return QPoint(0, 0);
    }
}

void CCursorFrameShape::Build(int mode, QSize size)
{
    m_mode = mode;
    // Each part is reset, so no handle from an earlier mode or size remains.
    m_parts.fill(QRect());
    m_sideHandles = false;
    m_topBottomHandles = false;
    m_region = QRegion();
    const QSize least = LeastSize(mode, m_border);
    const int w = std::max(size.width(), least.width());
    const int h = std::max(size.height(), least.height());
    const int bx = m_border.width();
    const int by = m_border.height();
    switch (mode) {
    // The line is a B-wide strip down the left edge, at the full height.
    case InsertionLine: m_region = QRegion(0, 0, bx, h); break;
    case SelectionBand:
        // This is a ring 5B thick. For example, with B = 1, 100×40 minus the 90×30 hole at (5, 5).
        m_region = QRegion(0, 0, w, h).subtracted(QRegion(Edges(5 * bx, 5 * by, w - 5 * bx, h - 5 * by)));
        break;
    case HandleBand: {
        // Bands sit B inside the window edge and are 5B thick; the 7B corner handles overlap their
        // ends.
        m_parts[LeftBand] = Edges(bx, by, 6 * bx, h - by);
        m_parts[TopBand] = Edges(bx, by, w - bx, 6 * by);
        m_parts[RightBand] = Edges(w - 6 * bx, by, w - bx, h - by);
        m_parts[BottomBand] = Edges(bx, h - 6 * by, w - bx, h - by);
        m_parts[TopLeftHandle] = Edges(0, 0, 7 * bx, 7 * by);
        m_parts[TopRightHandle] = Edges(w - 7 * bx, 0, w, 7 * by);
        m_parts[BottomLeftHandle] = Edges(0, h - 7 * by, 7 * bx, h);
        m_parts[BottomRightHandle] = Edges(w - 7 * bx, h - 7 * by, w, h);
        // Middle handles appear only when the side is at least 30B, so a 29-pixel-wide frame has
        // none at top and bottom.
        m_topBottomHandles = w >= 30 * bx;
        if (m_topBottomHandles) {
            // This centres the handle. For example, w = 100 and B = 1 give x = 47, so the handle
            // spans 47 to 54.
            const int x = (w - 7 * bx + 1) / 2;
            m_parts[TopHandle] = Edges(x, 0, x + 7 * bx, 7 * by);
            m_parts[BottomHandle] = Edges(x, h - 7 * by, x + 7 * bx, h);
        }
        m_sideHandles = h >= 30 * by;
        if (m_sideHandles) {
            // The handle's height is measured in horizontal borders, as the layouts always were.
            const int y = (h - 7 * bx + 1) / 2;
            m_parts[LeftHandle] = Edges(0, y, 7 * bx, y + 7 * by);
            m_parts[RightHandle] = Edges(w - 7 * bx, y, w, y + 7 * by);
        }
        // Absent handles are empty rectangles and add nothing to the region.
        for (const QRect& part : m_parts)
            m_region += part;
        break;
    }
    default: break;
    }
}

int CCursorFrameShape::CodeOfPart(int part)
{
    switch (part) {
    case LeftBand:
    case TopBand:
    case RightBand:
    case BottomBand: return HitMove;
    case TopLeftHandle: return HitTopLeft;
    case TopRightHandle: return HitTopRight;
    case BottomLeftHandle: return HitBottomLeft;
    case BottomRightHandle: return HitBottomRight;
    case LeftHandle: return HitLeft;
    case TopHandle: return HitTop;
    case RightHandle: return HitRight;
    case BottomHandle: return HitBottom;
    default: return HitNothing;
    }
}

int CCursorFrameShape::HitTest(QPoint point) const
{
    // In the plain band every point moves the frame; the window mask already confines the mouse to
    // the ring.
    if (m_mode == SelectionBand)
        return HitMove;
    if (m_mode != HandleBand)
        return HitNothing;
    // Handles are tested first because corners overlap the bands. With B = 1, point (2, 2) lies in
    // both TopLeftHandle and LeftBand and gives HitTopLeft.
    for (int part = TopLeftHandle; part < kPartCount; ++part) {
        if (m_parts[static_cast<size_t>(part)].contains(point))
            return CodeOfPart(part);
    }
    for (int part = LeftBand; part <= BottomBand; ++part) {
        if (m_parts[static_cast<size_t>(part)].contains(point))
            return HitMove;
    }
    return HitNothing;
}

bool CCursorFrameShape::CanDrag(int mode, int code)
{
    if (mode == SelectionBand)
        return code == HitMove;
    // Codes 10 to 17 are all eight handles.
    return mode == HandleBand && (code == HitMove || (code >= HitLeft && code <= HitBottomRight));
}

QRect CCursorFrameShape::DragRect(const QRect& rect, int code, QPoint delta)
{
    // A move translates the rectangle and keeps its size.
    if (code == HitMove)
        return rect.translated(delta);
    int left = rect.left();
    int top = rect.top();
    // Right and bottom are exclusive edges, left plus width, not QRect::right().
    int right = rect.left() + rect.width();
    int bottom = rect.top() + rect.height();
    if (code == HitLeft || code == HitTopLeft || code == HitBottomLeft)
        left = std::min(left + delta.x(), right);
    if (code == HitRight || code == HitTopRight || code == HitBottomRight)
        right = std::max(right + delta.x(), left);
    if (code == HitTop || code == HitTopLeft || code == HitTopRight)
        top = std::min(top + delta.y(), bottom);
    if (code == HitBottom || code == HitBottomLeft || code == HitBottomRight)
        bottom = std::max(bottom + delta.y(), top);
    return Edges(left, top, right, bottom);
}

namespace {

// One direction of KeepInPanel: start and end are the rectangle's edges along it.
void KeepAxis(int& start, int& end, bool treat, bool bar, int client, ScrollInfo& info)
{
    // A rectangle before the start scrolls back by its overlap, at most down to the range's
    // minimum. For example, start −8, position 5, minimum 0 gives a distance of 5, position 0, and
    // a start of −3, which the clamp below settles.
    if (treat && start < 0) {
        int distance = -start;
        if (info.position - distance < info.minimum)
            distance = info.position - info.minimum;
        if (distance > 0) {
            info.position -= distance;
            info.mask |= ScrollInfo::Position;
            start += distance;
            end += distance;
        }
    }
    if (treat) {
        // With a bar, the end is measured in content coordinates against the maximum; without one,
        // it is measured against the client size. The range then grows to reach it.
        const int reach = bar ? end + info.position : end;
        const int extent = bar ? info.maximum : client;
        if (extent < reach) {
            info.maximum = reach;
            info.mask |= ScrollInfo::Range;
        }
    }
    // The shift back is the end's overhang, but never more than start, so the start never goes
    // below 0. For example, client 100, start 90, end 120 gives 20: start 70, end 100, and a
    // treated axis scrolls on by 20.
    const int overhang = std::min(end - client, start);
    if (overhang > 0) {
        if (treat) {
            info.position += overhang;
            info.mask |= ScrollInfo::Position;
        }
        start -= overhang;
        end -= overhang;
    }
    // What scrolling could not absorb is pushed back to 0, keeping the length.
    if (start < 0) {
        end -= start;
        start = 0;
    }
}

} // namespace

CCursorFrameShape::Kept CCursorFrameShape::KeepInPanel(QRect rect, const Panel& panel)
{
    int left = rect.left();
    int top = rect.top();
    int right = rect.left() + rect.width();
    int bottom = rect.top() + rect.height();
    // Values 2 and above 3 scroll in neither direction, but the rectangle is still held inside the
    // client area.
    const bool horizontal = panel.autoScroll == 0 || panel.autoScroll == 3;
    const bool vertical = panel.autoScroll == 1 || panel.autoScroll == 3;
    ScrollInfo h = panel.horizontal;
    ScrollInfo v = panel.vertical;
    // The masks are zeroed so that Kept reports a direction only when this call changed it.
    h.mask = 0;
    v.mask = 0;
    KeepAxis(left, right, horizontal, panel.horizontalBar, panel.client.width(), h);
    KeepAxis(top, bottom, vertical, panel.verticalBar, panel.client.height(), v);
    Kept kept;
    kept.rect = Edges(left, top, right, bottom);
    if (h.mask != 0)
        kept.horizontal = h;
    if (v.mask != 0)
        kept.vertical = v;
    return kept;
}
