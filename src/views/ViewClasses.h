#pragma once
// Views made by class: the dashboard layout names the parameter view of each tab by its class
// name, and the containers create tabs, tools views and parameter views from a class. A view
// class is its Qt meta-object; a creatable view has a Q_INVOKABLE constructor (QWidget* parent).
#include <string>

#include <QtGlobal>

class QWidget;
QT_BEGIN_NAMESPACE
struct QMetaObject;
QT_END_NAMESPACE

// The parameter-view class (chart or gauge panel) of that class name, or none.
const QMetaObject* FindParamViewClass(const std::string& className);
// The gauge class (analog, thermometer or digital) of that class name, or none.
const QMetaObject* FindGaugeViewClass(const std::string& className);
// A new view of the class under parent, or none when the class makes no widget.
QWidget* CreateViewObject(const QMetaObject& viewClass, QWidget* parent);
// The view is of the class or of a class derived from it.
bool IsViewKindOf(const QWidget* view, const QMetaObject& viewClass);
