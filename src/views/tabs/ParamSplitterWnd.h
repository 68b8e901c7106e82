#pragma once
// The splitter of a dashboard tab: the parameter list in the upper row, the tools view with
// the chart or gauge panel in the lower row. The list takes a third of the tab's height while
// the tab settles into its size, until its height is set (by the user, a restored layout or
// the toolbar); then it keeps that height as far as the tab is high. The lower row takes the
// rest, or, when that is too little to show it, the list takes that too. Moving the bar is a
// change of the dashboard's arrangement; a double click on the bar brings the list back to a
// third.
#include <QSplitter>

class CParamViewBase;

class CParamSplitterWnd : public QSplitter
{
    Q_OBJECT

public:
    enum Row { ListRow = 0, ToolsRow = 1 };

    // owner is the enclosing tab, told when the user changes the proportions.
    CParamSplitterWnd(CParamViewBase& owner, QWidget* parent);

    // The list row's height; before the splitter has a size, the height it was given.
    int GetUpperHeight() const;
    // The list row becomes that high, or as high as the splitter allows; never negative.
    void SetUpperHeight(int height);
    // The rows' heights in a splitter of the height: the list's as wanted, as far as the
    // height holds it, and the tools view's the rest beside the bar; a row the splitter shows
    // is no lower than it lets it be.
    int UpperHeightAt(int height) const;
    int LowerHeightAt(int height) const;
    // The list back at a third of the height, as after the first sizing.
    void ResetProportions();
    // The user's double click on the bar.
    void OnBarDoubleClicked();

protected:
    QSplitterHandle* createHandle() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyUpperHeight();
    // The lowest the splitter lets the row be without folding it away.
    int GetSmallestRowHeight(Row row) const;

    CParamViewBase& m_owner;
    // The height the list row should have; -1 for a third of the splitter's height.
    int m_wantedUpperHeight = -1;
    // The splitter has had a real size: its rows are laid out.
    bool m_sized = false;
};
