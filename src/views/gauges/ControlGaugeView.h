#pragma once
// What the analog gauge and the thermometer share: a control (a round dial or a straight
// gauge) above a band that shows the value with its units, the control's face kept by the
// gauge, and the value following live data, pauses and the playback position. The two differ
// in their styles, layouts, colours and in which range live values widen.
#include "views/SmartTextBox.h"
#include "views/gauges/BaseGaugeView.h"
#include "views/gauges/GaugeLayout.h"

class CControlGaugeView : public CBaseGaugeView
{
    Q_OBJECT

public:
    int GetStyle() const override { return m_style; }
    // A style the kind does not offer becomes its default, a fill outside the three normal fill.
    void SetStyle(int style, int fill) override;
    void ClearParams() override;
    void AssignParam(const CParamAddressBase* address) override;
    void HandleViewMessage(const ViewMessage& message) override;

    const CGaugeFace& GetFace() const { return m_face; }
    // The dial or straight gauge that draws the face.
    QWidget* GetControl() const { return m_control; }
    QRect GetValueRect() const { return m_valueRect; }
    double GetFontScale() const { return m_fontScale; }
    // The text of the value band.
    QString GetValueText() const;

protected:
    CControlGaugeView(QWidget* parent, int style);
    // Makes the control and gives it the theme; the kinds call it once they are built.
    void Create();

    virtual int CheckStyle(int style) const = 0;
    // A control fit for the style, or none when the present one is.
    virtual QWidget* MakeControl(int style, QWidget* present) = 0;
    virtual ControlGaugeLayout Layout(QSize size) const = 0;
    // Live values widen the gauge's range by the channel's display range, or by its plain range.
    virtual bool FollowsDisplayRange() const = 0;

    void UpdateValue() override;
    // The needle or pointer at the value; the same value again changes nothing.
    void SetControlValue(float value);
    CGaugeFace& Face() { return m_face; }
    // The markers of the highest and lowest value shown, in their fixed colours.
    static void StyleRangeMarkers(CGaugeFace& face, GaugePointerStyle style);
    // The control draws the face as it now is.
    void PushFace();
    void Relayout();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnLiveDataUpdate();
    void OnLiveDataPaused();
    void OnPlaybackPosition();
    void ShowLiveValue(const CParamDescriptor& channel, float value);
    void OnThemeChanged();
    void OnDescriptionsChanged();

    int m_style;
    double m_fontScale = 0.0;
    QRect m_valueRect;
    CGaugeFace m_face;
    QWidget* m_control = nullptr;
    CSmartTextBox m_valueBox;
};
