// The property dialogs on their own: the thresholds they take and refuse, the threshold colours
// that follow a picked colour, the gauge dialog's pages and styles, the chart dialog's legend
// and grid order.
#include "ViewTestSupport.h"
#include "data/ColorPalette.h"
#include "dialogs/BasePropsPage.h"
#include "dialogs/ButtonBoolPropsPage.h"
#include "dialogs/ButtonStrPropsPage.h"
#include "dialogs/ChartPropsDlg.h"
#include "dialogs/ColorPickerButton.h"
#include "dialogs/ColorPickerPopup.h"
#include "dialogs/GaugeNumPropsPage.h"
#include "dialogs/GaugePropsDlg.h"
#include "dialogs/OnOffGroup.h"
#include "dialogs/PidBoolPropsDlg.h"
#include "dialogs/PidNameCell.h"
#include "dialogs/PidNumPropsDlg.h"
#include "dialogs/ThresholdGroup.h"
#include "views/gauges/ButtonView.h"
#include "views/gauges/KnobView.h"
#include "views/gauges/ThermometerView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>

#include <cmath>

namespace {

const char* const kMinAboveMax = "Min threshold should not exceed max threshold";

// Joins every captured line with a newline, so one find() can search the whole log.
std::string LogText(const CapturedLog& log)
{
    std::string text;
    for (const std::string& line : log.Lines())
        text += line + "\n";
    return text;
}

// The texts of the message boxes the dialog has open; they are closed with it.
QStringList OpenMessages(const QWidget& dialog)
{
    // Only visible boxes give their text, but every box is closed, so none stays open into the
    // next case.
    QStringList texts;
    for (QMessageBox* box : dialog.findChildren<QMessageBox*>()) {
        if (box->isVisible())
            texts << box->text();
        box->close();
    }
    return texts;
}

// Each test gets the engine records and an RPM channel whose descriptor the dialogs load from and
// store into; tests set its thresholds and colours directly before opening a dialog.
class PropertyDialogsTest : public ViewTest
{
protected:
    PropertyDialogsTest()
    {
        AddEngineRecords();
        m_rpm = AddChannel(kRpm, {{0, 80}, {100, 90}});
    }

    CParamDescriptor* m_rpm;
};

// Each row: what the user leaves in the threshold group, whether OK takes it, which edit has
// the focus when it does not, and what the message says.
TEST_F(PropertyDialogsTest, ThresholdsAreTakenOrRefusedWithTheFocusOnTheEditAtFault)
{
    struct Case
    {
        bool minOn;
        QString minimum;
        bool maxOn;
        QString maximum;
        bool accepted;
        int focus; // 0 none, 1 minimum, 2 maximum
        const char* message;
    };
    const char* const notNumber = "Please enter a number.";
    // Equal limits are refused like a minimum above the maximum (10 / 10). A disabled maximum is
    // not compared (10 / 5 with max off is taken), and a disabled minimum is not parsed ("nan"
    // with min off is taken). Signs and exponents parse, but empty text, words, nan, infinities
    // and 1e39, which is beyond float range, are refused with focus on the edit that failed.
    const Case cases[] = {
        {true, "10", true, "10", false, 1, kMinAboveMax},   {true, "10", true, "5", false, 1, kMinAboveMax},
        {true, "10", false, "5", true, 0, nullptr},         {true, "-2.5", true, "1e3", true, 0, nullptr},
        {true, "", true, "5", false, 1, notNumber},         {true, "ten", true, "5", false, 1, notNumber},
        {true, "1", true, "nan", false, 2, notNumber},      {true, "-inf", true, "5", false, 1, notNumber},
        {true, "1", true, "infinity", false, 2, notNumber}, {true, "1", true, "1e39", false, 2, notNumber},
        {false, "nan", true, "7", true, 0, nullptr},
    };
    for (const Case& c : cases) {
        const QString label = c.minimum + " / " + c.maximum;
        // Each row starts from no minimum and a maximum of 99, so a refused row can be checked for
        // having stored nothing.
        m_rpm->ClearMinThreshold();
        m_rpm->SetMaxThreshold(99.0f);
        CPidNumPropsDlg dialog;
        dialog.Load(*m_rpm);
        // open() shows the dialog without blocking, so accept() runs its checks with the edits on
        // screen and able to take the focus.
        dialog.open();
        CThresholdGroup& group = *dialog.GetThresholds();
        group.GetMinCheck()->setChecked(c.minOn);
        group.GetMinEdit()->setText(c.minimum);
        group.GetMaxCheck()->setChecked(c.maxOn);
        group.GetMaxEdit()->setText(c.maximum);
        // When the checks fail, the result stays not Accepted and a message box is left open among
        // the dialog's children.
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << label.toStdString();
        const QStringList messages = OpenMessages(dialog);
        if (c.accepted) {
            EXPECT_TRUE(messages.isEmpty()) << label.toStdString();
            dialog.Store(*m_rpm);
            EXPECT_EQ(m_rpm->IsMinThresholdValid(), c.minOn) << label.toStdString();
            EXPECT_EQ(m_rpm->IsMaxThresholdValid(), c.maxOn) << label.toStdString();
            if (!c.maxOn) {
                EXPECT_EQ(m_rpm->GetMaxThreshold(), 0.0f) << "a disabled maximum is stored as 0";
            }
            // Every accepted row must store finite thresholds, including the ones whose edits were
            // disabled.
            EXPECT_TRUE(std::isfinite(m_rpm->GetMinThreshold()) && std::isfinite(m_rpm->GetMaxThreshold()));
            continue;
        }
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.message)}) << label.toStdString();
        // Rows use focus 1 or 2 only, so anything other than 1 means the maximum edit.
        EXPECT_EQ(dialog.focusWidget(), c.focus == 1 ? group.GetMinEdit() : group.GetMaxEdit()) << label.toStdString();
        EXPECT_TRUE(m_rpm->IsMaxThresholdValid() && m_rpm->GetMaxThreshold() == 99.0f) << "nothing stored";
    }
}

// A threshold shown and taken again untouched is the same float, not one rounded to the digits
// shown.
TEST_F(PropertyDialogsTest, AThresholdLeftAloneComesBackUnchanged)
{
    // Large, tiny and near-lowest floats are ones a few shown digits would change; the dialog is
    // accepted without being opened or edited, and the stored float must equal the loaded one
    // exactly.
    for (const float value : {1234567.0f, 0.1f, -3.4e38f, 16777217.0f, 1.0e-7f}) {
        m_rpm->ClearMinThreshold();
        m_rpm->SetMaxThreshold(value);
        CPidNumPropsDlg dialog;
        dialog.Load(*m_rpm);
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << value;
        dialog.Store(*m_rpm);
        EXPECT_EQ(m_rpm->GetMaxThreshold(), value) << dialog.GetThresholds()->GetMaxEdit()->text().toStdString();
    }
}

TEST_F(PropertyDialogsTest, APickedColourGivesTheThresholdsItsDarkerAndLighterShades)
{
    CPidNumPropsDlg dialog;
    dialog.Load(*m_rpm);
    CColorPickerButton& color = *dialog.GetColor();
    color.OpenPopup();
    ASSERT_NE(color.GetPopup(), nullptr);
    // Worked numbers: each channel of (48, 96, 144) times two thirds gives the minimum's (32, 64,
    // 96), and times four thirds gives the maximum's (64, 128, 192); both the colour and the
    // default colour of each threshold button follow.
    color.GetPopup()->Pick(MakeColorRef(48, 96, 144));
    EXPECT_FALSE(color.IsPopupOpen());
    const CThresholdGroup& group = *dialog.GetThresholds();
    EXPECT_EQ(group.GetMinColor()->GetColor(), MakeColorRef(32, 64, 96));
    EXPECT_EQ(group.GetMinColor()->GetDefaultColor(), MakeColorRef(32, 64, 96));
    EXPECT_EQ(group.GetMaxColor()->GetColor(), MakeColorRef(64, 128, 192));
    EXPECT_EQ(group.GetMaxColor()->GetDefaultColor(), MakeColorRef(64, 128, 192));

    // The drop-down offers the parameter's default colour and the 96 palette colours.
    color.OpenPopup();
    // The default button gives back the parameter's default colour, not the colour it had before
    // the pick.
    color.GetPopup()->GetDefaultButton()->click();
    EXPECT_EQ(color.GetColor(), m_rpm->GetDefaultColor());
    color.OpenPopup();
    // Swatches are numbered 0 to 95, and 96 already returns null.
    ASSERT_NE(color.GetPopup()->GetSwatch(95), nullptr);
    EXPECT_EQ(color.GetPopup()->GetSwatch(96), nullptr);
    color.GetPopup()->GetSwatch(95)->click();
    EXPECT_EQ(color.GetColor(), DefaultColorPalette.GetColor(95));
}

TEST_F(PropertyDialogsTest, AnOnOffParameterKeepsOnlyTheTextsOfItsTickedOverrides)
{
    // Only the off state starts with an override and its text, so the on text edit starts
    // disabled.
    m_rpm->SetOffColor(MakeColorRef(9, 9, 9));
    m_rpm->SetOffOverride(true);
    m_rpm->SetOffText("Closed");
    const COLORREF on = m_rpm->GetColor();
    CPidBoolPropsDlg dialog;
    dialog.Load(*m_rpm);
    dialog.open();
    COnOffGroup& states = *dialog.GetStates();
    EXPECT_FALSE(states.GetOnText()->isEnabled());
    EXPECT_TRUE(states.GetOffText()->isEnabled());
    EXPECT_EQ(states.GetOffText()->text(), QStringLiteral("Closed"));

    // Ticking an override enables its text edit and moves the focus into it; unticking disables
    // the edit again.
    states.GetOnOverride()->click();
    EXPECT_TRUE(states.GetOnText()->isEnabled());
    EXPECT_EQ(dialog.focusWidget(), states.GetOnText());
    states.GetOnText()->setText(QStringLiteral("Open"));
    states.GetOffOverride()->click();
    EXPECT_FALSE(states.GetOffText()->isEnabled());
    // The swap exchanges the on and off colours, which is why the stored colour becomes (9, 9, 9)
    // and the off colour becomes the old on colour.
    states.GetSwapButton()->click();
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    dialog.Store(*m_rpm);
    EXPECT_TRUE(m_rpm->GetOnOverride());
    EXPECT_EQ(m_rpm->GetOnText(), "Open");
    EXPECT_FALSE(m_rpm->GetOffOverride());
    EXPECT_EQ(m_rpm->GetOffText(), "") << "an override that is off keeps no text";
    EXPECT_EQ(m_rpm->GetColor(), MakeColorRef(9, 9, 9)) << "swapped";
    EXPECT_EQ(m_rpm->GetOffColor(), on);
}

// Each row: the parameter's value type, and the page a digital gauge of it shows.
TEST_F(PropertyDialogsTest, ADigitalGaugeShowsThePageOfItsValueType)
{
    struct Case
    {
        int32_t valueType;
        const char* page;
    };
    // Value types 1 and 8 open the on/off page, 5 and 7 the text page, and 2 and 4 the numeric
    // page, each as the dialog's only page.
    const Case cases[] = {{1, "CButtonBoolPropsPage"}, {8, "CButtonBoolPropsPage"}, {5, "CButtonStrPropsPage"},
                          {7, "CButtonStrPropsPage"},  {2, "CButtonNumPropsPage"},  {4, "CButtonNumPropsPage"}};
    for (const Case& c : cases) {
        CGaugePropsDlg dialog;
        dialog.Load(*m_rpm);
        dialog.SetValueType(c.valueType);
        // Choosing CButtonView's meta-object as the gauge class is what selects the digital gauge
        // kind.
        dialog.Data().gaugeClass = &CButtonView::staticMetaObject;
        ASSERT_TRUE(dialog.Open());
        ASSERT_NE(dialog.GetCurrentPage(), nullptr);
        EXPECT_STREQ(dialog.GetCurrentPage()->metaObject()->className(), c.page) << c.valueType;
        EXPECT_EQ(dialog.GetPageCount(), 1) << c.valueType;
        if (auto* page = qobject_cast<CButtonBoolPropsPage*>(dialog.GetCurrentPage())) {
            const COnOffGroup& states = *page->GetStates();
            // On the on/off page of a digital gauge the colours and the swap are disabled, while
            // the override ticks stay usable.
            EXPECT_FALSE(states.GetOnColor()->isEnabled());
            EXPECT_FALSE(states.GetOffColor()->isEnabled());
            EXPECT_FALSE(states.GetSwapButton()->isEnabled());
            EXPECT_TRUE(states.GetOnOverride()->isEnabled());
        }
        if (auto* page = qobject_cast<CButtonStrPropsPage*>(dialog.GetCurrentPage())) {
            EXPECT_EQ(page->GetColor()->GetColor(), m_rpm->GetColor());
        }
    }
}

TEST_F(PropertyDialogsTest, AnUnknownGaugeKindOrValueTypeOpensNoPage)
{
    // The log capture is created first, so it collects the lines from both dialogs below.
    CapturedLog log;
    CGaugePropsDlg unknownKind;
    unknownKind.Load(*m_rpm);
    unknownKind.Data().gaugeClass = &CParamsView::staticMetaObject;
    // A class that is no gauge makes Open fail; a known gauge with value type 0 opens with no
    // page, and both paths leave log lines naming CGaugePropsDlg functions.
    EXPECT_FALSE(unknownKind.Open());

    CGaugePropsDlg unknownType;
    unknownType.Load(*m_rpm);
    unknownType.SetValueType(0);
    unknownType.Data().gaugeClass = &CButtonView::staticMetaObject;
    EXPECT_TRUE(unknownType.Open());
    EXPECT_EQ(unknownType.GetCurrentPage(), nullptr);
    const std::string lines = LogText(log);
    EXPECT_NE(lines.find("CGaugePropsDlg::OnInitDialog"), std::string::npos);
    EXPECT_NE(lines.find("CGaugePropsDlg::UpdateGaugeType"), std::string::npos);
}

TEST_F(PropertyDialogsTest, SwitchingTheKindKeepsOnePagePerClassAndStartsTheKindsStyleAfresh)
{
    CGaugePropsDlg dialog;
    dialog.Load(*m_rpm);
    dialog.Data().gaugeClass = &CKnobView::staticMetaObject;
    // With the knob gauge, style 5 shows as the "Vertical Left Gauge" entry of a five-entry list.
    dialog.Data().style = 5; // vertical left
    ASSERT_TRUE(dialog.Open());
    auto* page = qobject_cast<CGaugeNumPropsPage*>(dialog.GetCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetStyleCombo()->currentText(), QStringLiteral("Vertical Left Gauge"));
    EXPECT_EQ(page->GetStyleCombo()->count(), 5);

    // Switching from analog to thermometer reuses the same numeric page object but refills its
    // style list with seven entries.
    dialog.GetTypeCombo()->setCurrentIndex(CGaugePropsDlg::ThermometerGauge);
    EXPECT_EQ(dialog.GetCurrentPage(), page);
    EXPECT_EQ(page->GetStyleCombo()->count(), 7);
    EXPECT_EQ(page->GetStyleCombo()->currentText(), QStringLiteral("Thermometer"));
    dialog.GetTypeCombo()->setCurrentIndex(CGaugePropsDlg::DigitalGauge);
    dialog.GetTypeCombo()->setCurrentIndex(CGaugePropsDlg::AnalogGauge);
    EXPECT_EQ(dialog.GetCurrentPage(), page);
    // Going through the digital kind adds its own page, so two pages exist; returning to analog
    // brings back the first page and resets its style to the first entry.
    EXPECT_EQ(dialog.GetPageCount(), 2);
    EXPECT_EQ(page->GetStyleCombo()->currentText(), QStringLiteral("Horizontal Top Gauge"))
        << "the analog gauge's first choice, not the style it came with";

    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Data().gaugeClass, &CKnobView::staticMetaObject);
    // On accept, the analog kind is saved as the knob class, and its first entry "Horizontal Top
    // Gauge" is saved as style 2.
    EXPECT_EQ(dialog.Data().style, 2);
}

// Each row: a thermometer's style when the dialog opens, the entry shown and the style saved.
TEST_F(PropertyDialogsTest, AThermometerOpensOnTheEntryOfItsStyle)
{
    struct Case
    {
        int style;
        const char* entry;
        int saved;
    };
    // Styles 4, 5 and 42 have no entry of their own, so they show as "Thermometer" and are saved
    // as 9; styles 3 and 6 keep their entries and numbers.
    const Case cases[] = {{5, "Thermometer", 9},
                          {4, "Thermometer", 9},
                          {3, "Horizontal Pointer Slide", 3},
                          {6, "Vertical Bar", 6},
                          {42, "Thermometer", 9}};
    for (const Case& c : cases) {
        CGaugePropsDlg dialog;
        dialog.Load(*m_rpm);
        dialog.Data().gaugeClass = &CThermometerView::staticMetaObject;
        dialog.Data().style = c.style;
        // Fill 2 must tick the fill button of that number and come back as 2 after accept.
        dialog.Data().fill = 2;
        ASSERT_TRUE(dialog.Open());
        auto* page = qobject_cast<CGaugeNumPropsPage*>(dialog.GetCurrentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetStyleCombo()->currentText(), QString::fromLatin1(c.entry)) << c.style;
        EXPECT_TRUE(page->GetFillButton(2)->isChecked());
        EXPECT_FALSE(page->GetThresholds()->GetMinCheck()->isEnabled()) << "thresholds are shown, not offered";
        dialog.accept();
        EXPECT_EQ(dialog.Data().gaugeClass, &CThermometerView::staticMetaObject);
        EXPECT_EQ(dialog.Data().style, c.saved) << c.style;
        EXPECT_EQ(dialog.Data().fill, 2);
    }
}

// Thresholds a file gave (a minimum above the maximum) are shown, not offered, on a gauge's page;
// they do not keep the gauge dialog from closing.
TEST_F(PropertyDialogsTest, AGaugePageTakesTheThresholdsItCannotChangeAsTheyAre)
{
    // A minimum of 10 above a maximum of 5 would be refused by the threshold group's checks, but
    // value type 4 opens the numeric page, which only shows them.
    m_rpm->SetMinThreshold(10.0f);
    m_rpm->SetMaxThreshold(5.0f);
    CGaugePropsDlg dialog;
    dialog.Load(*m_rpm);
    dialog.SetValueType(4);
    dialog.Data().gaugeClass = &CButtonView::staticMetaObject;
    ASSERT_TRUE(dialog.Open());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    dialog.Store(*m_rpm);
    EXPECT_EQ(m_rpm->GetMinThreshold(), 10.0f);
    EXPECT_EQ(m_rpm->GetMaxThreshold(), 5.0f);
}

TEST_F(PropertyDialogsTest, ShowTimeIsOfferedOnlyWithTheLegend)
{
    CChartPropsDlg dialog;
    dialog.SetShowLegend(false);
    dialog.SetShowTime(true);
    // SetShowTime(true) does not enable the check while the legend is off; each click on the
    // legend box toggles it.
    EXPECT_FALSE(dialog.GetShowTimeCheck()->isEnabled());
    dialog.GetShowLegendCheck()->click();
    EXPECT_TRUE(dialog.GetShowTimeCheck()->isEnabled());
    dialog.GetShowLegendCheck()->click();
    EXPECT_FALSE(dialog.GetShowTimeCheck()->isEnabled());

    // Each axis view comes back as it was set.
    for (int view : {0, 1}) {
        // Each X view value 0 to 1 and Y view value 0 to 2 must read back as it was set.
        dialog.SetXAxisView(view);
        EXPECT_EQ(dialog.GetXAxisView(), view);
    }
    for (int view : {0, 1, 2}) {
        dialog.SetYAxisView(view);
        EXPECT_EQ(dialog.GetYAxisView(), view);
    }
}

TEST_F(PropertyDialogsTest, GridRowsSortByNameWithNamelessRowsLast)
{
    QTableWidget grid(0, 1);
    for (const char* name : {"", "Throttle", "", "Airflow", "Engine speed"}) {
        const int row = grid.rowCount();
        grid.insertRow(row);
        // The table owns each cell; the second argument is just the row number at insertion.
        grid.setItem(row, 0, new CPidNameCell(QString::fromLatin1(name), static_cast<uint64_t>(row)));
    }
    // The ascending sort compares the CPidNameCell items, which order the named rows
    // alphabetically and put the two empty names after them.
    grid.sortItems(0, Qt::AscendingOrder);
    QStringList names;
    for (int row = 0; row < grid.rowCount(); ++row)
        names << grid.item(row, 0)->text();
    EXPECT_EQ(names, (QStringList{"Airflow", "Engine speed", "Throttle", "", ""}));
}

} // namespace
