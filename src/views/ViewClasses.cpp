#include "views/ViewClasses.h"

#include "views/chart/ParamChartView.h"
#include "views/gauges/ButtonView.h"
#include "views/gauges/KnobView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/gauges/ThermometerView.h"

#include <QMetaObject>
#include <QWidget>

const QMetaObject* FindParamViewClass(const std::string& className)
{
    // Only the views a dashboard tab can show: a layout cannot make any other class.
    static const QMetaObject* const kParamViewClasses[] = {&CParamChartView::staticMetaObject,
                                                           &CParamGaugeView::staticMetaObject};
    for (const QMetaObject* viewClass : kParamViewClasses) {
        if (className == viewClass->className())
            return viewClass;
    }
    return nullptr;
}

const QMetaObject* FindGaugeViewClass(const std::string& className)
{
    // Only gauges: a layout cannot make any other class inside a gauge panel.
    static const QMetaObject* const kGaugeClasses[] = {
        &CKnobView::staticMetaObject, &CThermometerView::staticMetaObject, &CButtonView::staticMetaObject};
    for (const QMetaObject* gaugeClass : kGaugeClasses) {
        if (className == gaugeClass->className())
            return gaugeClass;
    }
    return nullptr;
}

QWidget* CreateViewObject(const QMetaObject& viewClass, QWidget* parent)
{
    QObject* object = viewClass.newInstance(Q_ARG(QWidget*, parent));
    auto* view = qobject_cast<QWidget*>(object);
    if (object && !view)
        delete object;
    return view;
}

bool IsViewKindOf(const QWidget* view, const QMetaObject& viewClass)
{
    return view && view->metaObject()->inherits(&viewClass);
}
