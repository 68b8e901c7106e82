#pragma once
// "PID Properties" of a numeric parameter: its colour and its thresholds with their colours.
// A newly picked colour gives the thresholds a darker and a lighter shade of it.
#include "dialogs/PidPropsDlg.h"
#include "dialogs/ThresholdGroup.h"

class CColorPickerButton;

class CPidNumPropsDlg : public CPidPropsDlg
{
    Q_OBJECT

public:
    explicit CPidNumPropsDlg(QWidget* parent = nullptr);

    // OK keeps the dialog open while the thresholds cannot be taken.
    void accept() override;

    CColorPickerButton* GetColor() const { return m_color; }
    CThresholdGroup* GetThresholds() const { return m_thresholds; }

protected:
    void LoadFields(const CParamDescriptor& descriptor) override;
    void StoreFields(CParamDescriptor& descriptor) const override;

private:
    CColorPickerButton* m_color;
    CThresholdGroup* m_thresholds;
    // The thresholds as OK took them.
    ThresholdValues m_accepted;
};
