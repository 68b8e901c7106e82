/*
 * Shows a gauge's parameter as text: a name row, one or more value rows, and a last row of range
 * and units. A child vertical scroll bar appears when the rows are taller than the widget.
 * Readings arrive through HandleViewMessage and pass through ShowSample or SetValueText, which
 * repaints either just the value rows or the whole widget. SplitValueLines breaks state values
 * into distinct lines, RecalcScrollSizes lays them out, and paintEvent draws only the rows that
 * meet the repaint rectangle, shifted by the scroll offset. Text colours come from the theme or
 * the parameter and pass through ReadableOn against the background.
 */
#include "views/gauges/ButtonView.h"

#include "data/ParamAddressBase.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecord.h"
#include "util/EventLog.h"
#include "util/TextHelpers.h"
#include "views/StoredText.h"
#include "views/gauges/GaugeSettings.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {

const int kLeastTextHeight = 10;
const COLORREF kGreenDigits = MakeColorRef(0, 255, 0);

// Value types shown as numbers: integers, unsigned integers and floats.
bool IsNumberType(int32_t type)
{
    // Only type codes 2, 3 and 4 are formatted as numbers; every other type shows the channel's
    // stored value text.
    return type == 2 || type == 3 || type == 4;
}

} // namespace

CButtonView::CButtonView(QWidget* parent) : CBaseGaugeView(parent), m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    // The widget starts on the theme background. The scroll bar stays hidden until content
    // outgrows the height, and any scrolling repaints.
    m_backgroundColor = GetThemeBackground();
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this] { update(); });
}

CPidRecord* CButtonView::GetRecord() const
{
    const CParamAddressBase* address = GetGaugeParam();
    return address ? address->GetPidRecord() : nullptr;
}

void CButtonView::ClearParams()
{
    // Unlike the base class, this keeps the fill and last value.
    Info().SetAddress(nullptr);
}

void CButtonView::AssignParam(const CParamAddressBase* address)
{
    // An empty or unset address is logged as an assertion but is still assigned.
    if (!address || address->IsUnset())
        g_EventLog.Assert(VLOG_PLACE, "CButtonView::SetParam");
    CBaseGaugeView::AssignParam(address);
    // Theme and value are refreshed only for an address with a record; otherwise the previous
    // background and text remain.
    if (!GetRecord())
        return;
    ApplyTheme();
    UpdateValue();
}

void CButtonView::ApplyTheme()
{
    const CParamDescriptor* channel = GetDescriptor();
    // The parameter's colour becomes the background only when the theme puts parameter colours on
    // light backgrounds; without a channel, the theme background is used.
    m_backgroundColor = channel && IsThemeParamColorsOnLight() ? channel->GetColor() : GetThemeBackground();
}

void CButtonView::UpdateValue()
{
    // Clearing first makes SetValueText see a change and repaint even for identical text. Without
    // a channel the text stays empty and only the background is painted.
    m_valueText.clear();
    if (const CParamDescriptor* channel = GetDescriptor())
        ShowSample(channel->GetCurrentIndex());
    UpdateLabels();
}

void CButtonView::ShowSample(int32_t index)
{
    const CParamDescriptor* channel = GetDescriptor();
    if (!channel)
        return;
    Info().SetShownIndex(channel->GetLastIndex());
    const auto value = static_cast<float>(channel->GetValue(index));
    SetRangeAndReport(value, channel->GetDisplayMin(), channel->GetDisplayMax());
    // Numbers are reformatted to significant digits; other types show the decoded stored text at
    // the same index.
    if (IsNumberType(channel->GetValueType()))
        SetValueText(QString::fromStdString(FormatSignificant(value)));
    else
        SetValueText(CStoredText::DecodeShown(channel->GetValueText(index)));
}

void CButtonView::SetValueText(const QString& text)
{
    // Identical text triggers no new layout and no repaint.
    if (text == m_valueText)
        return;
    // The range text is the two bounds joined by a backslash with two trailing spaces, so the
    // units can follow it in the last row.
    const QString range = QString::fromStdString(FormatSignificant(GetInfo().GetMin()) + "\\" +
                                                 FormatSignificant(GetInfo().GetMax()) + "  ");
    CPidRecord* record = GetRecord();
    // A new value of a single line in a row of the same height repaints that row alone.
    const bool sameRows = range == m_rangeText && !(record && record->IsStateKind()) && m_valueLines.size() == 1 &&
                          m_layout.contentHeight > 0 &&
                          DigitalLineHeight(m_layout.lineHeight, m_valueText.size()) ==
                              DigitalLineHeight(m_layout.lineHeight, text.size());
    // The old text is needed by the sameRows test, so it is replaced only afterwards. If any
    // condition fails, for example for state values whose line count may change, the whole widget
    // repaints.
    m_valueText = text;
    m_rangeText = range;
    if (sameRows)
        update(ValueRowsRect());
    else
        update();
}

QRect CButtonView::ValueRowsRect() const
{
    // Adds each value row's height plus the margin above it, starting below the top margin, the
    // name row and its margin. The result is then shifted by the scroll offset into widget
    // coordinates.
    const int m = m_layout.margin;
    int height = 0;
    for (const QString& line : m_valueLines)
        height += m + DigitalLineHeight(m_layout.lineHeight, line.size());
    return QRect(0, m + m_layout.nameHeight + m, width(), height).translated(0, -m_scrollBar->value());
}

void CButtonView::UpdateLabels()
{
    const bool extended = IsExtendedDescriptions();
    // A record supplies both name and units; without one, the name comes from the address label
    // and the units are empty.
    if (CPidRecord* record = GetRecord()) {
        m_nameText = CStoredText::DecodeShown(record->GetDisplayName(!extended));
        m_unitsText = CStoredText::DecodeShown(record->GetDisplayUnits());
        return;
    }
    const CParamAddressBase* address = GetGaugeParam();
    m_nameText = address ? CStoredText::DecodeShown(GetParamLabel(*address, extended)) : QString();
    m_unitsText.clear();
}

void CButtonView::SplitValueLines(CPidRecord* record)
{
    m_valueLines.clear();
    // State values list states separated by '|'. Empty pieces and repeats are dropped, so
    // "On|Off|On|" gives On and Off, and state values get no range text.
    if (record && record->IsStateKind()) {
        for (const QString& piece : m_valueText.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            if (!m_valueLines.contains(piece))
                m_valueLines << piece;
        }
        m_rangeText.clear();
    }
    // If splitting gives nothing (a non-state value, or only separators), the whole text becomes
    // one line, so there is always at least one value row.
    if (m_valueLines.isEmpty())
        m_valueLines << m_valueText;
}

bool CButtonView::RecalcScrollSizes(QSize size, CPidRecord* record)
{
    // Space for units is kept when there is no record or when the record has units.
    const bool withUnits = !record || !record->GetDisplayUnits().empty();
    const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_layout = LayoutDigital(size, m_valueLines, withUnits, scrollBarWidth);
    // True when the content height differs from the last layout; paintEvent relies on this to
    // schedule a scroll bar update.
    const bool changed = m_layout.contentHeight != m_lastLayoutSize.height();
    m_lastLayoutSize = QSize(m_layout.rowWidth, m_layout.contentHeight);
    return changed;
}

void CButtonView::UpdateScrollBar()
{
    const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The range is the overflow. Content 300 pixels high in a 200-pixel widget scrolls from 0 to
    // 100 with a page step of 200; without overflow the bar hides and its range stays at 0.
    const bool scrolls = m_layout.contentHeight > height();
    m_scrollBar->setGeometry(width() - scrollBarWidth, 0, scrollBarWidth, height());
    m_scrollBar->setRange(0, scrolls ? m_layout.contentHeight - height() : 0);
    m_scrollBar->setPageStep(height());
    m_scrollBar->setVisible(scrolls);
}

void CButtonView::resizeEvent(QResizeEvent* event)
{
    CBaseGaugeView::resizeEvent(event);
    // A zero-size widget is not laid out, and zeroing the remembered size makes any non-zero
    // content height count as changed next time.
    if (width() > 0 && height() > 0) {
        SplitValueLines(GetRecord());
        RecalcScrollSizes(size(), GetRecord());
        UpdateScrollBar();
    } else {
        m_lastLayoutSize = QSize(0, 0);
    }
}

void CButtonView::wheelEvent(QWheelEvent* event)
{
    // Wheel turns go to the scroll bar while it is visible; otherwise they are ignored, so the
    // parent widget can take them.
    if (m_scrollBar->isVisible())
        QCoreApplication::sendEvent(m_scrollBar, event);
    else
        event->ignore();
}

// The texts take the theme's colours, or the parameter's, but never one that would vanish into
// the background: a parameter may be coloured like the background or like the theme's text.
COLORREF CButtonView::NameColorRef() const
{
    const CParamDescriptor* channel = GetDescriptor();
    // On dark themes the parameter colour is used for text, mirroring the light-theme background
    // choice in ApplyTheme.
    const COLORREF wanted = channel && IsThemeParamColorsOnDark() ? channel->GetColor() : GetThemeForeground();
    return ReadableOn(wanted, m_backgroundColor);
}

QColor CButtonView::NameColor() const
{
    return CGaugeFace::ToColor(NameColorRef());
}

QColor CButtonView::ValueLineColor(int line) const
{
    if (GetGaugeTheme() == kGreenOnBlackTheme)
        return CGaugeFace::ToColor(ReadableOn(kGreenDigits, m_backgroundColor));
    const COLORREF name = NameColorRef();
    if (line % 2 == 1)
        return CGaugeFace::ToColor(name);
    return CGaugeFace::ToColor(ReadableOn(ContrastColor(name), m_backgroundColor));
}

void CButtonView::paintEvent(QPaintEvent* event)
{
    CPidRecord* record = GetRecord();
    // Splitting and layout run on every paint because the text can change between resizes.
    SplitValueLines(record);
    // The scroll bar is a child: it changes once the painting is done.
    if (RecalcScrollSizes(size(), record))
        QMetaObject::invokeMethod(this, &CButtonView::UpdateScrollBar, Qt::QueuedConnection);
    QPainter painter(this);
    const int scrolled = m_scrollBar->value();
    painter.translate(0, -scrolled);
    // Rows are drawn where the repaint asks for them, in content coordinates.
    const QRect asked = event->rect().translated(0, scrolled);
    painter.fillRect(asked, CGaugeFace::ToColor(m_backgroundColor));
    // With no value text, only the background is painted.
    if (m_valueText.isEmpty())
        return;
    // Labels are refreshed on each paint, so a change of description mode shows without another
    // message.
    UpdateLabels();
    const int m = m_layout.margin;
    const int left = m;
    QRect row(left, m, m_layout.rowWidth, m_layout.nameHeight);
    // Rows outside the asked area are skipped; each row draws through its own CSmartTextBox
    // member.
    const auto drawRow = [&painter, &asked](CSmartTextBox& textBox, const QRect& rowRect, const QString& text,
                                            const QString& face, const QColor& color, int flags) {
        if (!rowRect.intersects(asked))
            return;
        painter.setPen(color);
        QRect box = rowRect;
        textBox.Draw(painter, box, text, face, kLeastTextHeight, flags);
    };
    drawRow(m_nameBox, row, m_nameText, QStringLiteral("Verdana"), NameColor(), Qt::AlignHCenter);
    // A single value line is centred; several state lines are left-aligned.
    const int alignment = m_valueLines.size() <= 1 ? Qt::AlignHCenter : Qt::AlignLeft;
    // Keeps one text box per value line, following the current split.
    m_lineBoxes.resize(static_cast<size_t>(m_valueLines.size()));
    for (int line = 0; line < m_valueLines.size(); ++line) {
        const QString& text = m_valueLines[line];
        // Each row starts one margin below the previous one, and a value row's height depends on
        // its text length through DigitalLineHeight.
        row = QRect(left, row.top() + row.height() + m, m_layout.rowWidth,
                    DigitalLineHeight(m_layout.lineHeight, text.size()));
        drawRow(m_lineBoxes[static_cast<size_t>(line)], row, text, QStringLiteral("Arial"), ValueLineColor(line),
                alignment);
    }
    // The last row joins range and units; for a state value without units, it is left out.
    const QString last = m_rangeText + m_unitsText;
    if (last.isEmpty())
        return;
    row = QRect(left, row.top() + row.height() + m, m_layout.rowWidth, m_layout.unitsHeight);
    drawRow(m_rangeBox, row, last, QStringLiteral("Verdana"), NameColor(), Qt::AlignHCenter);
}

void CButtonView::OnResetParamCursor()
{
    // The shown index, range and all texts are cleared first, so "N/A" always counts as new text
    // and repaints.
    Info().SetShownIndex(0);
    Info().ResetRange();
    m_rangeText.clear();
    m_valueText.clear();
    m_unitsText.clear();
    SetValueText(QStringLiteral("N/A"));
}

void CButtonView::HandleViewMessage(const ViewMessage& message)
{
    // Live updates show the newest sample and playback shows the current index. A pause shows the
    // channel's current value and its stored text, without number formatting.
    std::visit(Overloaded{
                   [this](const ViewMsg::LiveDataUpdate&) {
                       if (const CParamDescriptor* channel = GetDescriptor())
                           ShowSample(channel->GetLastIndex());
                   },
                   [this](const ViewMsg::LiveDataPaused&) {
                       if (const CParamDescriptor* channel = GetDescriptor()) {
                           const auto value = static_cast<float>(channel->GetCurrentValue());
                           SetRangeAndReport(value, channel->GetDisplayMin(), channel->GetDisplayMax());
                           SetValueText(CStoredText::DecodeShown(channel->GetCurrentValueText()));
                       }
                   },
                   [this](const ViewMsg::PlaybackPosition&) {
                       if (const CParamDescriptor* channel = GetDescriptor())
                           ShowSample(channel->GetCurrentIndex());
                   },
                   [this](const ViewMsg::ResetParamCursor&) { OnResetParamCursor(); },
                   [this](const ViewMsg::GaugeThemeChanged&) {
                       ApplyTheme();
                       update();
                   },
                   [this](const ViewMsg::DescriptionsChanged&) {
                       UpdateLabels();
                       update();
                   },
                   [this, &message](const auto&) { CBaseGaugeView::HandleViewMessage(message); },
               },
               message);
}
