#pragma once
// The digital gauge: the parameter's name, its value as one or more lines of large text (a
// state parameter's states, each once, one per line), and the range seen so far with the units,
// each text as large as its row allows, in the theme's colours. Rows that do not fit the view
// scroll.
#include "views/SmartTextBox.h"
#include "views/gauges/BaseGaugeView.h"
#include "views/gauges/GaugeLayout.h"

#include <QStringList>

#include <vector>

class CPidRecord;
class QScrollBar;

class CButtonView : public CBaseGaugeView
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit CButtonView(QWidget* parent = nullptr);

    void ClearParams() override;
    void AssignParam(const CParamAddressBase* address) override;
    void HandleViewMessage(const ViewMessage& message) override;

    const QString& GetValueText() const { return m_valueText; }
    const QString& GetRangeText() const { return m_rangeText; }
    const QString& GetNameText() const { return m_nameText; }
    const QString& GetUnitsText() const { return m_unitsText; }
    const QStringList& GetValueLines() const { return m_valueLines; }
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    // The rows of the last layout.
    const DigitalGaugeLayout& GetLayout() const { return m_layout; }
    QScrollBar* GetScrollBar() const { return m_scrollBar; }
    // The colour of value line i: green in "Green on Black", else alternating, a single value in
    // the contrast of the name's colour; each readable on the background.
    QColor ValueLineColor(int line) const;
    QColor NameColor() const;

protected:
    void UpdateValue() override;
    void ApplyTheme() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CPidRecord* GetRecord() const;
    COLORREF NameColorRef() const;
    void ShowSample(int32_t index);
    void SetValueText(const QString& text);
    void UpdateLabels();
    void SplitValueLines(CPidRecord* record);
    // Lays the rows out for the view's size; true when the content's height changed.
    bool RecalcScrollSizes(QSize size, CPidRecord* record);
    void UpdateScrollBar();
    void OnResetParamCursor();
    // The rows of the value lines, in client coordinates, as the last layout placed them.
    QRect ValueRowsRect() const;

    QSize m_lastLayoutSize;
    QString m_valueText;
    QString m_rangeText;
    QStringList m_valueLines;
    COLORREF m_backgroundColor = 0;
    DigitalGaugeLayout m_layout;
    QString m_unitsText;
    QString m_nameText;
    QScrollBar* m_scrollBar;
    CSmartTextBox m_nameBox;
    std::vector<CSmartTextBox> m_lineBoxes;
    CSmartTextBox m_rangeBox;
};
