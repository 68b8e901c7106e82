#pragma once
// The page of a digital gauge of a number: the parameter's colour and its thresholds (shown,
// not offered: the parameter's properties edit them).
#include "dialogs/BasePropsPage.h"

class CColorPickerButton;
class CThresholdGroup;

class CButtonNumPropsPage : public CBasePropsPage
{
    Q_OBJECT

public:
    explicit CButtonNumPropsPage(QWidget* parent);

    bool CreatePage(GaugePropsData* data) override;

    CColorPickerButton* GetColor() const { return m_color; }
    CThresholdGroup* GetThresholds() const { return m_thresholds; }

protected:
    bool Exchange() override;

private:
    CColorPickerButton* m_color;
    CThresholdGroup* m_thresholds;
};
