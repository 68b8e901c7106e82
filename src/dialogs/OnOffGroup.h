#pragma once
// The "ON" and "OFF" groups of an on/off parameter's properties: each state's colour and the
// text that may replace the state's own, and a button that swaps the two colours. An override
// text is kept only while its check box is ticked. The texts are the bytes of the log: one the
// user leaves alone comes back as it was, an edited one in the encoding it was read in
// (StoredText.h), and a character that encoding cannot hold is refused.
#include "data/ColorRef.h"
#include "views/StoredText.h"

#include <QWidget>

#include <string>

class CColorPickerButton;
class CParamDescriptor;
class QCheckBox;
class QLineEdit;
class QPushButton;

struct OnOffValues
{
    COLORREF onColor = 0;
    COLORREF onDefaultColor = 0;
    COLORREF offColor = 0;
    COLORREF offDefaultColor = 0;
    bool onOverride = false;
    bool offOverride = false;
    std::string onText;
    std::string offText;

    // The "on" colour is the parameter's colour.
    static OnOffValues Of(const CParamDescriptor& descriptor);
    void StoreIn(CParamDescriptor& descriptor) const;
};

class COnOffGroup : public QWidget
{
    Q_OBJECT

public:
    explicit COnOffGroup(QWidget* parent);

    void Load(const OnOffValues& values);
    // The texts of overrides that are off come back empty. False, with the user told and the
    // character at fault selected, when a text holds a character its encoding cannot store.
    bool Store(OnOffValues& values);
    // Without colours, the colour pickers and the swap button are shown disabled.
    void SetColorsEnabled(bool enabled);

    CColorPickerButton* GetOnColor() const { return m_onColor; }
    CColorPickerButton* GetOffColor() const { return m_offColor; }
    QCheckBox* GetOnOverride() const { return m_onOverride; }
    QCheckBox* GetOffOverride() const { return m_offOverride; }
    QLineEdit* GetOnText() const { return m_onText; }
    QLineEdit* GetOffText() const { return m_offText; }
    QPushButton* GetSwapButton() const { return m_swap; }

private:
    void OnOverrideClicked(QCheckBox* check, QLineEdit* edit);
    void SwapColors();
    bool StoreText(const QCheckBox* check, QLineEdit* edit, const CStoredText& loaded, const QString& subject,
                   std::string& text);

    CColorPickerButton* m_onColor;
    QCheckBox* m_onOverride;
    QLineEdit* m_onText;
    CColorPickerButton* m_offColor;
    QCheckBox* m_offOverride;
    QLineEdit* m_offText;
    QPushButton* m_swap;
    CStoredText m_onLoaded;
    CStoredText m_offLoaded;
};
