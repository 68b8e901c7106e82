#include "views/gauges/ParamGaugeView.h"

#include "data/ParamAddressBase.h"
#include "data/PidRecord.h"
#include "views/gauges/GaugeSettings.h"

#include <QMetaObject>

#include <tinyxml.h>

namespace {

// The gauge-panel toolbar (GetToolBarId).
const int kGaugeToolBarId = 6;

// A new panel: zoom level 9 with the gauge size of a new panel (24 by 16 dialog units).
const int kDefaultZoomLevel = 9;
const int kDefaultGaugeWidth = 24;
const int kDefaultGaugeHeight = 16;
// An on/off parameter (its record's kind).
const int32_t kOnOffKind = 1;

} // namespace

CParamGaugeView::CParamGaugeView(QWidget* parent)
    : CPlaceholderParamView(parent, QStringLiteral("Gauges are not drawn yet."), kGaugeToolBarId)
{
}

const char* CParamGaugeView::DefaultGaugeClassName(const CParamAddressBase& address)
{
    if (CPidRecord* record = address.GetPidRecord()) {
        if (record->GetKind() == kOnOffKind || record->IsStateKind())
            return "CButtonView";
    }
    switch (GetDefaultGaugeStyle()) {
    case 1: return "CThermometerView";
    case 2: return "CButtonView";
    default: return "CKnobView";
    }
}

// Without a grid laid out, the panel names no count of gauges per row: reading keeps the
// zoom level as it is.
std::unique_ptr<TiXmlElement> CParamGaugeView::MakeEmptyElement() const
{
    auto element = std::make_unique<TiXmlElement>("param_view");
    element->SetAttribute("design_mode", 0);
    element->SetAttribute("zoom_level", kDefaultZoomLevel);
    element->SetAttribute("gauge_size_x", kDefaultGaugeWidth);
    element->SetAttribute("gauge_size_y", kDefaultGaugeHeight);
    element->SetAttribute("gauges_per_row", 0);
    return element;
}

const TiXmlElement* CParamGaugeView::FindUseParam(const TiXmlElement& child) const
{
    if (child.ValueStr() != "gauge")
        return nullptr;
    const TiXmlElement* gaugeView = child.FirstChildElement("gauge_view");
    return gaugeView ? gaugeView->FirstChildElement("param") : nullptr;
}

// A gauge not yet placed: the panel lays it out in its grid.
std::unique_ptr<TiXmlElement> CParamGaugeView::MakeUseElement(const CParamAddressBase& address,
                                                              const QMetaObject* gaugeClass) const
{
    auto gauge = std::make_unique<TiXmlElement>("gauge");
    gauge->SetAttribute("class", gaugeClass ? gaugeClass->className() : DefaultGaugeClassName(address));
    for (const char* edge : {"left", "right", "top", "bottom"})
        gauge->SetAttribute(edge, 0);
    auto* gaugeView = new TiXmlElement("gauge_view");
    gaugeView->SetAttribute("style", 0);
    gaugeView->SetAttribute("fill", 1);
    gaugeView->LinkEndChild(address.WriteAsXml().release());
    gauge->LinkEndChild(gaugeView);
    return gauge;
}
