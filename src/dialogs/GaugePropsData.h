#pragma once
// What the gauge properties dialog and its pages edit together: the kind of gauge with its
// style and fill, and the parameter's colours, state texts and thresholds.
#include "dialogs/OnOffGroup.h"
#include "dialogs/ThresholdGroup.h"

#include <QtGlobal>

#include <cstdint>
#include <string>

QT_BEGIN_NAMESPACE
struct QMetaObject;
QT_END_NAMESPACE

struct GaugePropsData
{
    const QMetaObject* gaugeClass = nullptr;
    int32_t style = 0;
    int32_t fill = 0;
    // The parameter's colour is also its "on" colour.
    OnOffValues states;
    ThresholdValues thresholds;
    std::string name;
};
