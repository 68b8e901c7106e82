#pragma once
// The gauge panel of a gauge tab. It does not draw yet: it keeps the panel's layout element,
// with one "gauge" child per gauge, each naming its parameter.
#include "views/gauges/PlaceholderParamView.h"

class CParamGaugeView : public CPlaceholderParamView
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit CParamGaugeView(QWidget* parent = nullptr);

    // The kind of gauge a parameter gets when no kind is asked for: on/off and state
    // parameters a digital gauge, others the kind of the "Gauge Style" setting.
    static const char* DefaultGaugeClassName(const CParamAddressBase& address);

protected:
    std::unique_ptr<TiXmlElement> MakeEmptyElement() const override;
    const TiXmlElement* FindUseParam(const TiXmlElement& child) const override;
    std::unique_ptr<TiXmlElement> MakeUseElement(const CParamAddressBase& address,
                                                 const QMetaObject* gaugeClass) const override;
    bool AllowsRepeatedParams() const override { return true; }
};
