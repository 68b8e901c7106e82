#pragma once
// The "Threshold" group of the numeric property dialogs: a minimum and a maximum, each with
// its check box, value and colour. It refuses values that are not finite numbers of a float's
// range and a minimum not below the maximum, with a message and the focus on the edit at fault.
// Read-only, it shows the thresholds without offering them for change.
#include "data/ColorRef.h"

#include <QGroupBox>

class CColorPickerButton;
class CParamDescriptor;
class QCheckBox;
class QLineEdit;

struct ThresholdValues
{
    bool minEnabled = false;
    bool maxEnabled = false;
    float minimum = 0.0f;
    float maximum = 0.0f;
    COLORREF minColor = 0;
    COLORREF minDefaultColor = 0;
    COLORREF maxColor = 0;
    COLORREF maxDefaultColor = 0;

    static ThresholdValues Of(const CParamDescriptor& descriptor);
    // The thresholds (a disabled one cleared) and their colours.
    void StoreIn(CParamDescriptor& descriptor) const;
};

class CThresholdGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit CThresholdGroup(QWidget* parent);

    void Load(const ThresholdValues& values);
    // The values as the user left them; false, with the user told and the focus on the edit at
    // fault, when they cannot be taken. Read-only, the values loaded.
    bool Store(ThresholdValues& values);
    void SetReadOnly(bool readOnly);
    // The threshold colours follow a newly picked parameter colour.
    void FollowColor(COLORREF color);

    // A threshold as typed: a finite number within a float's range.
    static bool ParseThreshold(const QString& text, float& value);
    // A threshold as shown: the shortest text that reads back as the same float.
    static QString FormatThreshold(float value);

    QCheckBox* GetMinCheck() const { return m_minCheck; }
    QCheckBox* GetMaxCheck() const { return m_maxCheck; }
    QLineEdit* GetMinEdit() const { return m_minEdit; }
    QLineEdit* GetMaxEdit() const { return m_maxEdit; }
    CColorPickerButton* GetMinColor() const { return m_minColor; }
    CColorPickerButton* GetMaxColor() const { return m_maxColor; }

private:
    void UpdateEnabled();
    void OnCheckClicked(QCheckBox* check, QLineEdit* edit);
    bool ReadEdit(QLineEdit* edit, float& value);
    void Refuse(QLineEdit* edit, const QString& text);

    QCheckBox* m_minCheck;
    QLineEdit* m_minEdit;
    CColorPickerButton* m_minColor;
    QCheckBox* m_maxCheck;
    QLineEdit* m_maxEdit;
    CColorPickerButton* m_maxColor;
    ThresholdValues m_loaded;
    bool m_readOnly = false;
};
