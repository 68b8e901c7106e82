#pragma once
// The chart of a chart tab. It does not draw yet: it keeps the chart's layout element, with one
// "param" child per plotted parameter.
#include "views/PlaceholderParamView.h"

class CParamChartView : public CPlaceholderParamView
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit CParamChartView(QWidget* parent = nullptr);

protected:
    std::unique_ptr<TiXmlElement> MakeEmptyElement() const override;
    const TiXmlElement* FindUseParam(const TiXmlElement& child) const override;
    std::unique_ptr<TiXmlElement> MakeUseElement(const CParamAddressBase& address,
                                                const QMetaObject* gaugeClass) const override;
    bool AllowsRepeatedParams() const override { return false; }
};
