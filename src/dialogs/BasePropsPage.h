#pragma once
// A page of the gauge properties dialog: the fields of one kind of gauge over the record the
// dialog shares with its pages. A page is made once, on first use, and kept while the dialog
// lives; only the page shown takes its fields into the record on OK.
#include <QWidget>

struct GaugePropsData;

class CBasePropsPage : public QWidget
{
    Q_OBJECT

public:
    explicit CBasePropsPage(QWidget* parent) : QWidget(parent) {}

    // Builds the fields from the record, which the page keeps.
    virtual bool CreatePage(GaugePropsData* data) = 0;
    // Takes the fields into the record; false, with the user told, when they cannot be taken.
    bool OnOK()
    {
        m_dataValid = Exchange();
        return m_dataValid;
    }
    bool IsDataValid() const { return m_dataValid; }

protected:
    virtual bool Exchange() = 0;
    GaugePropsData* Data() const { return m_data; }
    void SetData(GaugePropsData* data) { m_data = data; }

private:
    GaugePropsData* m_data = nullptr;
    bool m_dataValid = true;
};
