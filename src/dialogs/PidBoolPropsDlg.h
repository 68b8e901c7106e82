#pragma once
// "PID Properties" of an on/off parameter: the colours of its two states and the texts that
// may replace theirs.
#include "dialogs/OnOffGroup.h"
#include "dialogs/PidPropsDlg.h"

class CPidBoolPropsDlg : public CPidPropsDlg
{
    Q_OBJECT

public:
    explicit CPidBoolPropsDlg(QWidget* parent = nullptr);

    COnOffGroup* GetStates() const { return m_states; }

    // Refuses a state text that the log cannot hold, with the dialog left open.
    void accept() override;

protected:
    void LoadFields(const CParamDescriptor& descriptor) override;
    void StoreFields(CParamDescriptor& descriptor) const override;

private:
    COnOffGroup* m_states;
    // The values as last accepted (as loaded before OK).
    OnOffValues m_accepted;
};
