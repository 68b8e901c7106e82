#pragma once
// The analog gauge: a round dial or a straight scale with a needle, the parameter's name as its
// caption and the value with its units in a band below. Its needle follows the gauge's range,
// which live values widen by the channel's plain range.
#include "views/gauges/ControlGaugeView.h"

class CKnobView : public CControlGaugeView
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit CKnobView(QWidget* parent = nullptr);

protected:
    void ApplyTheme() override;
    void ApplyScale() override;
    int CheckStyle(int style) const override;
    QWidget* MakeControl(int style, QWidget* present) override;
    ControlGaugeLayout Layout(QSize size) const override;
    bool FollowsDisplayRange() const override { return false; }
};
