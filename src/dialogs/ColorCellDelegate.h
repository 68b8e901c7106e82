#pragma once
// Paints and edits a grid's colour cells (CGridCellColorPicker). A cell is painted by the
// grid's hidden colour button; editing opens the colour drop-down over the cell at once. The
// edit ends with Tab, Return, Escape (which brings the opening colour back), Ctrl with an arrow
// or page key, or when the editor loses the focus while its drop-down is closed; the cell then
// takes the editor's colour and the grid reports the change (QTableWidget::itemChanged).
#include <QStyledItemDelegate>

class QTableWidget;

class CColorCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CColorCellDelegate(QTableWidget* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void EndEdit(QWidget* editor);

    QTableWidget* m_grid;
};
