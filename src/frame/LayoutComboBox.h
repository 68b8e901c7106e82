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
    // A file is listed whatever the capitals of its ".dsh"; its entry keeps the file's name.
    void FillList() override;
    // The selected entry lists no file.
    bool IsNewDashboard() const override { return GetSelectedFileName().isEmpty(); }
    // The file a Save writes: the selected dashboard's, or "user_dashboard.dsh" for a new one.
    QString GetSaveFileName() const override;
    void SelectNewDashboard() override;
    // Selects the entry of exactly that file name; a file not listed leaves the selection.
    void SelectDashboard(const QString& fileName) override;

private:
    // The name in the dashboards folder of the selected entry's file; empty for "<new dashboard>".
    QString GetSelectedFileName() const;
    // The user chose an entry: a dashboard's name opens its file in the document.
    void OnSelChange(int index);
};
