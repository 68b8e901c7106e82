#pragma once
// "Gauge Properties": the kind of a gauge (analog, thermometer, digital) and the page of that
// kind's fields, with the parameter's colours and state texts. The pages stand in a stack, each
// made on first use; switching the kind shows another page and keeps the others. The calling
// gauge hands in its kind, style and fill and reads them back after OK, exchanging itself for
// a gauge of another kind when that changed.
#include "dialogs/GaugePropsData.h"

#include <QDialog>

#include <cstdint>
#include <map>

class CBasePropsPage;
class CParamDescriptor;
class CParamsView;
class QComboBox;
class QLineEdit;
class QStackedWidget;

class CGaugePropsDlg : public QDialog
{
    Q_OBJECT

public:
    enum GaugeType { AnalogGauge = 0, ThermometerGauge = 1, DigitalGauge = 2 };

    explicit CGaugePropsDlg(QWidget* parent = nullptr);

    GaugePropsData& Data() { return m_data; }
    const GaugePropsData& Data() const { return m_data; }

    // Runs the dialog on the channel: true after OK, with the parameter's values stored and the
    // tabs told; the record then holds the chosen kind, style and fill.
    bool EditDescriptor(CParamDescriptor& descriptor, CParamsView* container);

    // The record's parameter values from the channel, and back.
    void Load(const CParamDescriptor& descriptor);
    void Store(CParamDescriptor& descriptor) const;
    // Shows the record's kind and its page; false (logged) for a kind the dialog does not know.
    bool Open();

    void accept() override;

    QComboBox* GetTypeCombo() const { return m_type; }
    QLineEdit* GetNameEdit() const { return m_name; }
    CBasePropsPage* GetCurrentPage() const { return m_current; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    void SetValueType(int32_t valueType) { m_valueType = valueType; }

private:
    void UpdateGaugeType(bool changedByUser);
    // The page class for the selected kind and the parameter's value type; none when unknown.
    const QMetaObject* PageClass() const;
    CBasePropsPage* MakePage(const QMetaObject* pageClass);

    GaugePropsData m_data;
    int32_t m_valueType = 0;
    QLineEdit* m_name;
    QComboBox* m_type;
    QStackedWidget* m_stack;
    CBasePropsPage* m_current = nullptr;
    std::map<const QMetaObject*, CBasePropsPage*> m_pages;
};
