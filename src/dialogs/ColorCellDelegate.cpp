/*
 * Paints and edits colour cells. To paint a cell, it borrows the grid's hidden colour button,
 * loads the cell's colours into it and draws its face into the cell rectangle; any other cell gets
 * standard painting. To edit, it puts a CSelInPlaceColorPicker over the cell and opens its
 * drop-down through a queued call. The delegate filters the editor's events: ending keys, and
 * focus leaving while the drop-down is closed, go through EndEdit. That commits the picker's
 * colour to the cell through setModelData and then closes the editor.
 */
#include "dialogs/ColorCellDelegate.h"

#include "dialogs/GridCellColorPicker.h"
#include "dialogs/SelInPlaceColorPicker.h"
#include "util/EventLog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTableWidget>

CColorCellDelegate::CColorCellDelegate(QTableWidget* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void CColorCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Non-colour cells fall back to the base delegate here and in createEditor and setModelData.
    CGridCellColorPicker* cell = CGridCellColorPicker::Of(m_grid->item(index.row(), index.column()));
    if (!cell) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The editor covers the cell while it is edited.
    if (m_grid->indexWidget(index))
        return;
    CColorPickerButton* button = CGridCellColorPicker::PainterOf(m_grid);
    if (!button) {
        g_EventLog.Assert(VLOG_PLACE, "CGridCellColorPicker::Draw");
        return;
    }
    // The borrowed button is shared by all colour cells, so it is loaded with this cell's colours
    // before each draw.
    button->SetColor(cell->GetColor());
    button->SetDefaultColor(cell->GetDefaultColor());
    button->DrawFace(*painter, option.rect, cell->GetColor());
}

QSize CColorCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int arrow = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The width leaves at least twice the height for the swatch, plus one scroll-bar width for the
    // arrow. For example, a 40x20 base with an extent of 16 gives 56x20.
    return QSize(qMax(size.width(), 2 * size.height()) + arrow, qMax(size.height(), arrow));
}

QWidget* CColorCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    CGridCellColorPicker* cell = CGridCellColorPicker::Of(m_grid->item(index.row(), index.column()));
    if (!cell)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* editor = new CSelInPlaceColorPicker(parent, cell->GetColor(), cell->GetDefaultColor());
    editor->setGeometry(option.rect);
    // The filter lets eventFilter see the editor's keys and focus changes; the const_cast is
    // needed because createEditor is const.
    editor->installEventFilter(const_cast<CColorCellDelegate*>(this));
    // When the drop-down closes, focus goes back to the editor. This lets a later focus loss or
    // key end the edit.
    connect(editor, &CColorPickerButton::PopupClosed, editor, [editor] { editor->setFocus(Qt::OtherFocusReason); });
    // The drop-down opens once the editor stands where the view puts it.
    QMetaObject::invokeMethod(editor, &CColorPickerButton::OpenPopup, Qt::QueuedConnection);
    return editor;
}

void CColorCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The picker already has its colours from construction, so it gets nothing more here.
    if (!qobject_cast<CSelInPlaceColorPicker*>(editor))
        QStyledItemDelegate::setEditorData(editor, index);
}

void CColorCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* picker = qobject_cast<CSelInPlaceColorPicker*>(editor);
    CGridCellColorPicker* cell = CGridCellColorPicker::Of(m_grid->item(index.row(), index.column()));
    if (!picker || !cell) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // The text changes with the colour, so the grid reports the cell as changed.
    cell->SetColor(picker->GetColor());
}

void CColorCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& /*index*/) const
{
    editor->setGeometry(option.rect);
}

bool CColorCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* picker = qobject_cast<CSelInPlaceColorPicker*>(object);
    if (!picker)
        return QStyledItemDelegate::eventFilter(object, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!CSelInPlaceColorPicker::EndsEdit(key->key(), key->modifiers()))
            return false;
        // Escape puts the opening colour back before the commit, so the cell keeps its old colour.
        if (key->key() == Qt::Key_Escape)
            picker->RestoreOpeningColor();
        picker->SetLastKey(key->key());
        EndEdit(picker);
        // Returning true consumes the key, so the view does not also act on it.
        return true;
    }
    case QEvent::FocusOut:
        // While the drop-down is open, or focus moves into the picker's own children, the edit
        // goes on.
        if (!picker->IsPopupOpen() && !picker->isAncestorOf(QApplication::focusWidget()))
            EndEdit(picker);
        // The focus loss still reaches the editor itself.
        return false;
    default: return false;
    }
}

void CColorCellDelegate::EndEdit(QWidget* editor)
{
    // The colour is committed before the close. NoHint keeps the current cell where it is.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}
