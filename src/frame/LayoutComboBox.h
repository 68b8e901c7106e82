#pragma once
// The Dashboard toolbar's list of saved dashboards: "<new dashboard>" and every ".dsh" file of
// the "dashboards" folder, shown without its extension.
#include "app/DashboardList.h"

#include <QComboBox>

class CLayoutComboBox : public QComboBox, public IDashboardList
{
    Q_OBJECT

public:
    static const QString kNewDashboard;
    static const QString kExtension;

    explicit CLayoutComboBox(QWidget* parent = nullptr);

    // Lists the dashboards folder afresh (creating it when missing) and selects "<new dashboard>".
    void FillList();
    bool IsNewDashboard() const { return currentText() == kNewDashboard; }
    // The file a Save writes: the selected dashboard, or "user_dashboard.dsh" for a new one.
    QString GetSaveFileName() const;
    void SelectNewDashboard() override;
    // Selects the first entry that begins with the name, ignoring case.
    void SelectDashboard(const QString& name);
};
