#include "views/tabs/ParamSplitterWnd.h"

#include "views/ParamViewBase.h"

#include <QResizeEvent>
#include <QSplitterHandle>
#include <QWidgetItem>

#include <algorithm>

namespace {

// The bar between the rows; a double click on it resets the proportions.
class CParamSplitterBar : public QSplitterHandle
{
public:
    CParamSplitterBar(Qt::Orientation orientation, CParamSplitterWnd* splitter)
        : QSplitterHandle(orientation, splitter)
        , m_splitter(splitter)
    {
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* /*event*/) override { m_splitter->OnBarDoubleClicked(); }

private:
    CParamSplitterWnd* m_splitter;
};

// A splitter this small is not laid out yet: the first sizing waits for a real size.
const int kSmallestSizedExtent = 10;

} // namespace

CParamSplitterWnd::CParamSplitterWnd(CParamViewBase& owner, QWidget* parent)
    : QSplitter(Qt::Vertical, parent)
    , m_owner(owner)
{
    // The bar moves as an outline; the rows follow when it is dropped.
    setOpaqueResize(false);
    setChildrenCollapsible(true);
    connect(this, &QSplitter::splitterMoved, this, [this] {
        m_wantedUpperHeight = GetUpperHeight();
        m_owner.SetLayoutModified(true);
    });
}

int CParamSplitterWnd::GetUpperHeight() const
{
    if (!m_sized || count() < 2)
        return std::max(0, m_wantedUpperHeight);
    return sizes().front();
}

void CParamSplitterWnd::SetUpperHeight(int height)
{
    m_wantedUpperHeight = std::max(0, height);
    ApplyUpperHeight();
}

void CParamSplitterWnd::ResetProportions()
{
    if (m_sized)
        SetUpperHeight(height() / 3);
    else
        m_wantedUpperHeight = -1;
}

void CParamSplitterWnd::OnBarDoubleClicked()
{
    ResetProportions();
    m_owner.SetLayoutModified(true);
}

int CParamSplitterWnd::GetSmallestRowHeight(Row row) const
{
    QWidget* rowView = widget(row);
    return rowView ? QWidgetItem(rowView).minimumSize().height() : 0;
}

// A row the splitter shows is never lower than its smallest height: a list asked to be lower is
// that high, and a tools view that would be left lower gives its room to the list, as it gives
// all of it to a list asked to be as high as the tab.
int CParamSplitterWnd::UpperHeightAt(int height) const
{
    const int available = std::max(0, height - handleWidth());
    const int wanted = m_wantedUpperHeight < 0 ? height / 3 : m_wantedUpperHeight;
    int upper = std::clamp(wanted, 0, available);
    if (upper > 0)
        upper = std::max(upper, std::min(GetSmallestRowHeight(ListRow), available));
    const int lower = available - upper;
    if (lower > 0 && lower < GetSmallestRowHeight(ToolsRow))
        upper = available;
    return upper;
}

int CParamSplitterWnd::LowerHeightAt(int height) const
{
    return std::max(0, height - handleWidth()) - UpperHeightAt(height);
}

void CParamSplitterWnd::ApplyUpperHeight()
{
    if (!m_sized)
        return;
    setSizes({UpperHeightAt(height()), LowerHeightAt(height())});
}

QSplitterHandle* CParamSplitterWnd::createHandle()
{
    return new CParamSplitterBar(orientation(), this);
}

void CParamSplitterWnd::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    const QSize size = event->size();
    if (size.width() <= kSmallestSizedExtent || size.height() <= kSmallestSizedExtent)
        return;
    m_sized = true;
    ApplyUpperHeight();
}
