// The colour cells of a grid: their hexadecimal text, the one hidden button that paints all of
// a grid's cells and goes with the last of them, and the editor's keys.
#include "dialogs/ColorCellDelegate.h"
#include "dialogs/ColorPickerButton.h"
#include "dialogs/ColorPickerPopup.h"
#include "dialogs/GridCellColorPicker.h"
#include "dialogs/SelInPlaceColorPicker.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The colour given at the start of each edit. Its text is "1e140a", because the hex text puts red
// in the lowest byte.
const COLORREF kOpening = MakeColorRef(10, 20, 30);
const COLORREF kPicked = MakeColorRef(200, 100, 50);

// Counts only the hidden buttons that are direct children of the grid, the painters that a grid's
// cells share.
int HiddenButtons(const QTableWidget& grid)
{
    int count = 0;
    for (const CColorPickerButton* button :
         grid.findChildren<CColorPickerButton*>(QString(), Qt::FindDirectChildrenOnly))
        count += button->isHidden() ? 1 : 0;
    return count;
}

// A grid of one colour cell in the delegate's care, shown so that it can be edited.
class ColorCellEditTest : public testing::Test
{
protected:
    // The delegate has the grid as its parent, and the cell is set into the grid before SetGrid
    // ties it to that grid.
    ColorCellEditTest() : m_grid(1, 1)
    {
        m_grid.setItemDelegateForColumn(0, new CColorCellDelegate(&m_grid));
        m_cell = new CGridCellColorPicker;
        m_cell->SetColor(kOpening);
        m_grid.setItem(0, 0, m_cell);
        m_cell->SetGrid(&m_grid);
        m_grid.resize(300, 200);
        m_grid.show();
    }

    // Starts the edit and waits for the drop-down the editor opens at once.
    CSelInPlaceColorPicker* StartEdit()
    {
        // The editor of an edit before goes first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The cell is made current before editItem. findChild then finds the editor the delegate
        // made, and a null return lets the test fail on its ASSERT instead of using a missing
        // editor.
        m_grid.setCurrentItem(m_cell);
        m_grid.editItem(m_cell);
        auto* editor = m_grid.findChild<CSelInPlaceColorPicker*>();
        if (!editor)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitFor([editor] { return editor->IsPopupOpen(); }));
        return editor;
    }
    // An index widget sits on cell (0,0) only while its editor is open.
    bool Editing() const { return m_grid.indexWidget(m_grid.model()->index(0, 0)) != nullptr; }

    QTableWidget m_grid;
    CGridCellColorPicker* m_cell;
};

TEST(GridCellColorPicker, TheTextIsTheColourInLowerCaseHexadecimal)
{
    const struct
    {
        COLORREF color;
        const char* text;
    } cases[] = {{MakeColorRef(0, 128, 255), "ff8000"}, {0, "0"}, {MakeColorRef(1, 0, 0), "1"}};
    for (const auto& c : cases) {
        CGridCellColorPicker cell;
        cell.SetColor(c.color);
        EXPECT_EQ(cell.text(), QString::fromLatin1(c.text));
        EXPECT_EQ(cell.GetColor(), c.color);
    }
}

TEST(GridCellColorPicker, AGridsCellsShareOneHiddenPainterThatGoesWithTheLastCell)
{
    QTableWidget grid(3, 1);
    QTableWidget other(1, 1);
    for (int row = 0; row < 3; ++row) {
        auto* cell = new CGridCellColorPicker;
        grid.setItem(row, 0, cell);
        cell->SetGrid(&grid);
    }
    // Three cells share one hidden painter.
    EXPECT_EQ(HiddenButtons(grid), 1);
    CColorPickerButton* painter = CGridCellColorPicker::PainterOf(&grid);
    ASSERT_NE(painter, nullptr);

    // Deleting one cell, or moving another to a different grid, leaves the painter while a cell
    // remains. Deleting row 2, the grid's last cell, removes the painter and its hidden button.
    delete grid.takeItem(0, 0);
    CGridCellColorPicker::Of(grid.item(1, 0))->SetGrid(&other);
    EXPECT_EQ(CGridCellColorPicker::PainterOf(&grid), painter);
    EXPECT_EQ(HiddenButtons(other), 1) << "a cell moved to another grid gives that grid its painter";

    delete grid.takeItem(2, 0);
    EXPECT_EQ(CGridCellColorPicker::PainterOf(&grid), nullptr);
    EXPECT_EQ(HiddenButtons(grid), 0);
}

TEST(GridCellColorPicker, AGridThatGoesWithItsCellsLeavesNoPainterBehind)
{
    auto* grid = new QTableWidget(2, 1);
    for (int row = 0; row < 2; ++row) {
        auto* cell = new CGridCellColorPicker;
        grid->setItem(row, 0, cell);
        cell->SetGrid(grid);
    }
    ASSERT_NE(CGridCellColorPicker::PainterOf(grid), nullptr);
    // Only the address is kept, to ask once the grid is gone; the painter must go with the grid
    // and its cells.
    const QTableWidget* gone = grid;
    delete grid;
    EXPECT_EQ(CGridCellColorPicker::PainterOf(gone), nullptr);
}

TEST_F(ColorCellEditTest, EscapeEndsTheEditWithTheOpeningColour)
{
    int changes = 0;
    // Counts itemChanged signals. A pick changes only the editor's colour, and Escape must bring
    // back the opening colour without raising one.
    QObject::connect(&m_grid, &QTableWidget::itemChanged, [&changes] { ++changes; });
    CSelInPlaceColorPicker* editor = StartEdit();
    ASSERT_NE(editor, nullptr);
    editor->GetPopup()->Pick(kPicked);
    EXPECT_EQ(editor->GetColor(), kPicked);
    EXPECT_TRUE(Editing()) << "a pick leaves the editor open";
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(m_cell->GetColor(), kOpening);
    // This is kOpening in hex: blue 30 is 1e, green 20 is 14 and red 10 is 0a.
    EXPECT_EQ(m_cell->text(), QStringLiteral("1e140a"));
    EXPECT_EQ(changes, 0);
}

// Each row: a key with its modifiers, and whether it ends the edit (taking the picked colour).
TEST_F(ColorCellEditTest, ArrowsEndTheEditOnlyWithCtrl)
{
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool ends;
    } cases[] = {
        {Qt::Key_Right, Qt::NoModifier, false},      {Qt::Key_Down, Qt::NoModifier, false},
        {Qt::Key_PageDown, Qt::NoModifier, false},   {Qt::Key_Right, Qt::ControlModifier, true},
        {Qt::Key_PageUp, Qt::ControlModifier, true}, {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Tab, Qt::NoModifier, true},
    };
    for (const auto& c : cases) {
        // Each round starts from kOpening. StartEdit flushes deferred deletes, so findChild cannot
        // return the previous round's editor.
        m_cell->SetColor(kOpening);
        CSelInPlaceColorPicker* editor = StartEdit();
        ASSERT_NE(editor, nullptr);
        editor->GetPopup()->Pick(kPicked);
        QTest::keyClick(editor, c.key, c.modifiers);
        EXPECT_EQ(Editing(), !c.ends) << c.key;
        if (c.ends) {
            EXPECT_EQ(m_cell->GetColor(), kPicked) << c.key;
            continue;
        }
        // A key that does not end the edit leaves the same editor in place, and Escape closes it
        // before the next round.
        EXPECT_EQ(m_grid.findChild<CSelInPlaceColorPicker*>(), editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_FALSE(Editing());
    }
}

TEST_F(ColorCellEditTest, LosingTheFocusWithTheDropDownClosedEndsTheEdit)
{
    // A second focusable widget in the same window. The grid is made the active window so that
    // moving focus sends the editor a focus-out.
    QLineEdit elsewhere(&m_grid);
    elsewhere.show();
    QApplication::setActiveWindow(&m_grid);
    CSelInPlaceColorPicker* editor = StartEdit();
    ASSERT_NE(editor, nullptr);
    editor->GetPopup()->Pick(kPicked);
    // The pick has closed the drop-down, so losing focus here must end the edit and commit
    // kPicked.
    ASSERT_FALSE(editor->IsPopupOpen());
    ASSERT_TRUE(Editing());
    ASSERT_EQ(QApplication::focusWidget(), editor);
    elsewhere.setFocus(Qt::MouseFocusReason);
    // Delivers the pending focus events before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Editing());
    EXPECT_EQ(m_cell->GetColor(), kPicked);
}

// Each colour cell shows its own colour in its own place.
TEST(ColorCellDelegate, EachCellIsPaintedInItsColourWhereItStands)
{
    QTableWidget grid(2, 2);
    // Only column 1 has the colour delegate; column 0 holds plain text items.
    grid.setItemDelegateForColumn(1, new CColorCellDelegate(&grid));
    const COLORREF colors[] = {kOpening, kPicked};
    for (int row = 0; row < 2; ++row) {
        grid.setItem(row, 0, new QTableWidgetItem(QStringLiteral("name")));
        auto* cell = new CGridCellColorPicker;
        cell->SetColor(colors[row]);
        grid.setItem(row, 1, cell);
        cell->SetGrid(&grid);
    }
    grid.resize(300, 200);
    grid.show();
    // The viewport is grabbed after show. The pixel at the centre of each colour cell must be that
    // cell's colour, and the name cell beside it must not be.
    const QImage image = grid.viewport()->grab().toImage();
    for (int row = 0; row < 2; ++row) {
        const QColor wanted(RedOf(colors[row]), GreenOf(colors[row]), BlueOf(colors[row]));
        EXPECT_EQ(image.pixelColor(grid.visualItemRect(grid.item(row, 1)).center()), wanted) << row;
        EXPECT_NE(image.pixelColor(grid.visualItemRect(grid.item(row, 0)).center()), wanted) << row;
    }
}

} // namespace
