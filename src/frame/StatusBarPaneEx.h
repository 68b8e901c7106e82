#pragma once
// The status bar's connection pane: an icon and a short text, centred as one block. The text
// is shortened to the room the icon leaves, so a long text never pushes the icon out.
#include <QIcon>
#include <QRect>
#include <QWidget>

class CStatusBarPaneEx : public QWidget
{
    Q_OBJECT

public:
    explicit CStatusBarPaneEx(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString GetText() const { return m_text; }
    void SetIcon(const QIcon& icon);

    // Where the icon and the text go in a pane of the size; the icon rectangle is empty
    // without an icon, and the text rectangle is never wider than the room left.
    struct BlockLayout
    {
        QRect icon;
        QRect text;
    };
    static BlockLayout LayoutBlock(const QSize& pane, const QSize& icon, const QSize& text, int gap);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateWidth();
    int IconGap() const;

    QString m_text;
    QIcon m_icon;
};
