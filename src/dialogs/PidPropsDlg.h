#pragma once
// "PID Properties": what the three dialogs of a recorded parameter share. The parameter's name
// is shown; on OK the edited values go back into the parameter's channel and every tab that
// shows the parameter is told. Each kind of value has its own fields.
#include <QDialog>

class CParamDescriptor;
class CParamsView;
class QLineEdit;
class QVBoxLayout;

class CPidPropsDlg : public QDialog
{
    Q_OBJECT

public:
    // Runs the dialog on the channel: true after OK, with the values stored and the tabs told;
    // false after Cancel, with nothing changed.
    bool EditDescriptor(CParamDescriptor& descriptor, CParamsView* container);

    // The dialog's fields from the channel, and back.
    void Load(const CParamDescriptor& descriptor);
    void Store(CParamDescriptor& descriptor) const;

    QLineEdit* GetNameEdit() const { return m_name; }

protected:
    explicit CPidPropsDlg(QWidget* parent);

    // The kind's fields go here, below the name.
    QVBoxLayout* FieldsLayout() const { return m_fields; }
    virtual void LoadFields(const CParamDescriptor& descriptor) = 0;
    virtual void StoreFields(CParamDescriptor& descriptor) const = 0;

private:
    QLineEdit* m_name;
    QVBoxLayout* m_fields;
};

// Opens the dialog that fits the channel's kind of value (on/off, number, text); an unknown
// kind opens none and is logged. True after OK.
bool EditPidProps(CParamDescriptor& descriptor, CParamsView* container, QWidget* parent);
