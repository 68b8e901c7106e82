#pragma once
// The page of a digital gauge of a text: the parameter's colour.
#include "dialogs/BasePropsPage.h"

class CColorPickerButton;

class CButtonStrPropsPage : public CBasePropsPage
{
    Q_OBJECT

public:
    explicit CButtonStrPropsPage(QWidget* parent);

    bool CreatePage(GaugePropsData* data) override;

    CColorPickerButton* GetColor() const { return m_color; }

protected:
    bool Exchange() override;

private:
    CColorPickerButton* m_color;
};
