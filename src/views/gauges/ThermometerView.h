#pragma once
// The thermometer gauge: a slide, a bar or a thermometer, upright or lying, with the
// parameter's name as its caption and the value with its units in a band below (none for a
// parameter without units). Live values widen its range by the channel's display range, which
// thresholds may narrow. With normal fill the value shows as a filled column, otherwise as a
// pointer.
#include "views/gauges/ControlGaugeView.h"

class CThermometerView : public CControlGaugeView
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit CThermometerView(QWidget* parent = nullptr);

protected:
    void ApplyTheme() override;
    void ApplyScale() override;
    int GetPointerStyle() const override;
    int CheckStyle(int style) const override;
    QWidget* MakeControl(int style, QWidget* present) override;
    ControlGaugeLayout Layout(QSize size) const override;
    bool FollowsDisplayRange() const override { return true; }
};
