#pragma once
// "PID Properties" of a parameter shown as text: its colour.
#include "dialogs/PidPropsDlg.h"

class CColorPickerButton;

class CPidStrPropsDlg : public CPidPropsDlg
{
    Q_OBJECT

public:
    explicit CPidStrPropsDlg(QWidget* parent = nullptr);

    CColorPickerButton* GetColor() const { return m_color; }

protected:
    void LoadFields(const CParamDescriptor& descriptor) override;
    void StoreFields(CParamDescriptor& descriptor) const override;

private:
    CColorPickerButton* m_color;
};
