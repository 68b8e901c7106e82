#pragma once
// The Dashboard toolbar's list of saved dashboards: "<new dashboard>" and every ".dsh" file of
// the "dashboards" folder, shown without its extension. Choosing a name opens that dashboard.
#include "app/DashboardList.h"

#include <QComboBox>

class CLayoutComboBox : public QComboBox, public IDashboardList
{
    Q_OBJECT

public:
    static const QString kNewDashboard;
    static const QString kExtension;

    explicit CLayoutComboBox(QWidget* parent = nullptr);

    // Lists the dashboards folder afresh (making it when missing) and selects "<new dashboard>".
    void FillList() override;
    bool IsNewDashboard() const override { return currentText() == kNewDashboard; }
    // The file a Save writes: the selected dashboard, or "user_dashboard.dsh" for a new one.
    QString GetSaveFileName() const override;
    void SelectNewDashboard() override;
    // Selects the entry of exactly that name; a name not listed leaves the selection.
    void SelectDashboard(const QString& name) override;

private:
    // The user chose an entry: a dashboard's name opens it in the document.
    void OnSelChange(int index);
};
