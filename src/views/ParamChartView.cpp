#include "views/ParamChartView.h"

#include "data/ColorRef.h"
#include "data/ParamAddressBase.h"

#include <tinyxml.h>

namespace {

// The chart toolbar (WM_GET_TOOLBAR_ID).
const int kChartToolBarId = 4;

// The colours of a new chart: black background, white texts, grey grid.
const COLORREF kBackgroundColor = MakeColorRef(0, 0, 0);
const COLORREF kTextColor = MakeColorRef(255, 255, 255);
const COLORREF kGridColor = MakeColorRef(112, 112, 112);

} // namespace

CParamChartView::CParamChartView(QWidget* parent)
    : CPlaceholderParamView(parent, QStringLiteral("Charts are not drawn yet."), kChartToolBarId)
{
}

std::unique_ptr<TiXmlElement> CParamChartView::MakeEmptyElement() const
{
    auto element = std::make_unique<TiXmlElement>("param_view");
    element->SetAttribute("bg_color", static_cast<int>(kBackgroundColor));
    element->SetAttribute("text_color", static_cast<int>(kTextColor));
    element->SetAttribute("grid_color", static_cast<int>(kGridColor));
    element->SetAttribute("show_time", 1);
    element->SetAttribute("x_axis_view", 1);
    element->SetAttribute("y_axis_view", 1);
    return element;
}

const TiXmlElement* CParamChartView::FindUseParam(const TiXmlElement& child) const
{
    return child.ValueStr() == "param" ? &child : nullptr;
}

std::unique_ptr<TiXmlElement> CParamChartView::MakeUseElement(const CParamAddressBase& address,
                                                              const QMetaObject* /*gaugeClass*/) const
{
    return address.WriteAsXml();
}
