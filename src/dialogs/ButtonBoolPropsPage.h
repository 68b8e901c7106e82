#pragma once
// The page of a digital gauge of an on/off parameter: the texts that may replace its states'
// own. The states' colours are shown, not offered: the parameter's properties edit them.
#include "dialogs/BasePropsPage.h"

class COnOffGroup;

class CButtonBoolPropsPage : public CBasePropsPage
{
    Q_OBJECT

public:
    explicit CButtonBoolPropsPage(QWidget* parent);

    bool CreatePage(GaugePropsData* data) override;

    COnOffGroup* GetStates() const { return m_states; }

protected:
    bool Exchange() override;

private:
    COnOffGroup* m_states;
};
