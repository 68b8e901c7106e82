#pragma once
// What the three kinds of gauge share: the gauge's own copy of its parameter with its display
// range, its fill mode, its readings reported to the tab's list, the pointers, markers and
// colours of its control by the theme, its context menu, and its layout element "gauge_view".
// A gauge sits in a gauge panel, which it tells when it is clicked, deleted or to be replaced;
// it looks up its parameter's log channel whenever it needs it, so it never holds a channel the
// log has let go.
#include "data/ParamInfo.h"
#include "views/ParamViewBase.h"
#include "views/gauges/GaugeFace.h"

#include <QWidget>

class CParamDescriptor;

class CBaseGaugeView : public QWidget, public CParamViewBase
{
    Q_OBJECT

public:
    ~CBaseGaugeView() override;

    // The style and fill a layout stores; a gauge without styles keeps 0.
    virtual int GetStyle() const { return 0; }
    virtual void SetStyle(int /*style*/, int /*fill*/) {}
    int GetFill() const { return m_fill; }
    // The value the gauge shows now.
    float GetLastValue() const { return m_lastValue; }
    const CParamInfo& GetInfo() const { return m_info; }

    void ClearParams() override;
    // Takes its own copy of the address.
    void SetParam(CParamAddressBase* address) final { AssignParam(address); }
    virtual void AssignParam(const CParamAddressBase* address);
    TiXmlElement* WriteAsXml() override;
    // Restores style, fill and parameter; false, with the gauge unchanged in its parameter, for
    // another element, a missing or unreadable "param", or a parameter the parameter tree does
    // not hold.
    bool ReadFromXml(const TiXmlElement* element) override;
    void HandleViewMessage(const ViewMessage& message) override;
    bool OnCommand(int command) override;
    bool QueryCommand(int command, CCommandState& state) const override;

    // The gauge's parameter (WM_GET_PARAM).
    const CParamAddressBase* GetGaugeParam() const { return m_info.GetAddress(); }
    // The parameter's channel in the document's log, or none.
    CParamDescriptor* GetDescriptor() const;

protected:
    explicit CBaseGaugeView(QWidget* parent);

    // The kind's own parts: the value shown, the colours of the theme and the scale.
    virtual void UpdateValue() = 0;
    virtual void ApplyTheme() = 0;
    virtual void ApplyScale() {}
    virtual int GetPointerStyle() const { return NeedlePointer; }
    // Hands a reading to the panel, which gives it to the tab's list.
    virtual void OnParamSelected(const CParamRowUpdate& update);

    void ReportReading(float value, int columns, float minimum, float maximum);
    void SetRangeAndReport(float value, float minimum, float maximum);
    // Widens the range; true (and the whole reading reported) when it changed, else only the
    // value is reported.
    bool ExtendRangeAndReport(float value, float minimum, float maximum);
    // The scale follows the gauge's rounded range (-2 to 1 without one).
    void ApplyAxisRange(CGaugeFace& face) const;
    // The value at the document's position, taking the channel's display range; 0 without a
    // channel. While the document records, each new sample is the current one.
    float ShowCurrentValue(CGaugeFace& face);
    // The value pointer by the theme and fill mode, and the threshold zones of threshold fill;
    // then the value is shown again.
    void ApplyPointers(CGaugeFace& face);
    // The value pointer's colour for the value it shows (not with threshold fill).
    void UpdatePointerColour(CGaugeFace& face) const;
    // The colours every face takes from the theme: around the control.
    static void ApplyAreaColour(CGaugeFace& face);
    void SetFill(int fill) { m_fill = fill; }
    void SetLastValue(float value) { m_lastValue = value; }
    CParamInfo& Info() { return m_info; }
    // The document's "Extended Descriptions" (true without a document).
    bool IsExtendedDescriptions() const;
    // The document without a warning when there is none: gauges are themed before they join a
    // panel.
    IViewHost* GetHostQuietly() const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The panel (the nearest enclosing parameter view) this gauge reports to.
    CParamViewBase* GetPanel() const;
    void ResetDefaults();
    // "Gauge Properties": the parameter's colours and texts, and the gauge's kind, style and fill.
    void OnGaugeProperties();

    float m_lastValue = 0.0f;
    CParamInfo m_info;
    int m_fill = NormalFill;
};
