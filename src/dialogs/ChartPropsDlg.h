#pragma once
// "Chart Properties": a chart's text, background and grid colours, which axes it shows, its
// legend with or without the time, and the colour of each of its parameters in a grid of name
// and colour. The grid offers the colours only; the chart's parameters are chosen elsewhere.
// A row's colour goes to the parameter whose address the row carries.
#include "data/ColorRef.h"

#include <QDialog>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CColorPickerButton;
class CLogData;
class CParamAddressBase;
class QCheckBox;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

class CChartPropsDlg : public QDialog
{
    Q_OBJECT

public:
    enum XAxisView { HideXAxis = 0, ShowXAxis = 1 };
    enum YAxisView { HideYAxis = 0, ShowYAxis = 1, HideYAxisInLogMode = 2 };

    explicit CChartPropsDlg(QWidget* parent = nullptr);

    void SetTextColor(COLORREF color, COLORREF defaultColor);
    void SetBackgroundColor(COLORREF color, COLORREF defaultColor);
    void SetGridColor(COLORREF color, COLORREF defaultColor);
    COLORREF GetTextColor() const;
    COLORREF GetBackgroundColor() const;
    COLORREF GetGridColor() const;
    void SetXAxisView(int view);
    int GetXAxisView() const;
    void SetYAxisView(int view);
    int GetYAxisView() const;
    void SetShowLegend(bool show);
    bool GetShowLegend() const;
    void SetShowTime(bool show);
    bool GetShowTime() const;

    // The chart's parameters, each with its channel's colour, as the grid's rows; a parameter
    // without a channel in the log gets no row (logged).
    void SetSelPids(const std::vector<const CParamAddressBase*>& params, const CLogData& log);
    // The colour of every parameter that has a channel, by the channel's address.
    std::vector<std::pair<const CParamAddressBase*, COLORREF>> GetPidColors() const;

    QTableWidget* GetGrid() const { return m_grid; }
    CColorPickerButton* GetTextColorButton() const { return m_textColor; }
    CColorPickerButton* GetBackgroundColorButton() const { return m_backgroundColor; }
    CColorPickerButton* GetGridColorButton() const { return m_gridColor; }
    QCheckBox* GetShowLegendCheck() const { return m_showLegend; }
    QCheckBox* GetShowTimeCheck() const { return m_showTime; }
    QRadioButton* GetXAxisButton(int view) const;
    QRadioButton* GetYAxisButton(int view) const;

private:
    struct Entry
    {
        const CParamAddressBase* address; // the log channel's, none without a channel
        COLORREF color;
    };

    void PopulateGrid(const CLogData& log);
    void InitRow(int row, const QString& name, uint64_t key, COLORREF color);
    void OnCellChanged(QTableWidgetItem* item);
    void OnHeaderClicked(int column);
    void UpdateShowTime();

    CColorPickerButton* m_textColor;
    CColorPickerButton* m_backgroundColor;
    CColorPickerButton* m_gridColor;
    QRadioButton* m_hideXAxis;
    QRadioButton* m_showXAxis;
    QRadioButton* m_hideYAxis;
    QRadioButton* m_showYAxis;
    QRadioButton* m_hideYAxisInLog;
    QCheckBox* m_showLegend;
    QCheckBox* m_showTime;
    QTableWidget* m_grid;
    // The chart's parameters by their 64-bit address.
    std::map<uint64_t, Entry> m_current;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
