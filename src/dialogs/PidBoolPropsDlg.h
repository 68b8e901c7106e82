#pragma once
// "PID Properties" of an on/off parameter: the colours of its two states and the texts that
// may replace theirs.
#include "dialogs/PidPropsDlg.h"

class COnOffGroup;

class CPidBoolPropsDlg : public CPidPropsDlg
{
    Q_OBJECT

public:
    explicit CPidBoolPropsDlg(QWidget* parent = nullptr);

    COnOffGroup* GetStates() const { return m_states; }

protected:
    void LoadFields(const CParamDescriptor& descriptor) override;
    void StoreFields(CParamDescriptor& descriptor) const override;

private:
    COnOffGroup* m_states;
};
