#pragma once
// The main window's list of saved dashboards, as the document uses it: "<new dashboard>" and
// the dashboards of the dashboards folder by name. The frame's dashboard box implements it.
#include <QString>

class IDashboardList
{
public:
    // "<new dashboard>" is shown.
    virtual bool IsNewDashboard() const = 0;
    // The shown dashboard's file name in the dashboards folder, as the folder spells it;
    // "user_dashboard.dsh" while "<new dashboard>" is shown.
    virtual QString GetSaveFileName() const = 0;
    // Lists the dashboards folder afresh and shows "<new dashboard>".
    virtual void FillList() = 0;
    // Shows "<new dashboard>", or the dashboard of exactly that file name ("Boost.dsh") when
    // it is listed.
    virtual void SelectNewDashboard() = 0;
    virtual void SelectDashboard(const QString& fileName) = 0;

protected:
    ~IDashboardList() = default;
};
