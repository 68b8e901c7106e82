#pragma once
// The main window's list of saved dashboards, as the document uses it: opening a log starts it
// on a new dashboard. The frame's dashboard box implements it.
class IDashboardList
{
public:
    // Shows "<new dashboard>".
    virtual void SelectNewDashboard() = 0;

protected:
    ~IDashboardList() = default;
};
