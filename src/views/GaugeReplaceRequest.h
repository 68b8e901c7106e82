#pragma once
// A gauge's request to its panel to be exchanged for a gauge of another kind, with the new
// gauge's style and fill mode. The new gauge takes the old one's parameter and place.
#include <QtGlobal>

#include <cstdint>

QT_BEGIN_NAMESPACE
struct QMetaObject;
class QWidget;
QT_END_NAMESPACE

struct GaugeReplaceRequest
{
    const QMetaObject* gaugeClass = nullptr; // the analog gauge when none
    QWidget* gauge = nullptr;
    int32_t style = 0;
    int32_t fill = 0;
};
