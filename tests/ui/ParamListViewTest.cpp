/*
 * Tests the parameter list of a chart tab. It checks the text of each row and column, sorting from
 * code and by header click, and how chart readings fill the value and range columns. It also
 * checks that names follow the descriptions option, that FindNearestSampleTime steps across the
 * samples of all rows, and that deselecting removes a parameter only while playback is stopped.
 * The fixture adds records and sampled channels, opens a chart tab and keeps that tab and its
 * list; Row and Column read the list back as text.
 */
#include "views/list/ParamListView.h"
#include "ViewTestSupport.h"
#include "views/chart/ParamChartView.h"
#include "views/tabs/ParamTabView.h"

#include <QHeaderView>
#include <QTest>

namespace {

const uint32_t kBoost = 7;
// kKnock gets no record or channel here, so its row shows an empty label and zero readings.
const uint32_t kKnock = 9;

class ParamListViewTest : public ViewTest
{
protected:
    ParamListViewTest()
    {
        AddEngineRecords();
        AddRecord(kBoost, "Boost pressure", "bar", 10.0f);
        // Each pair is a time and a value; the step tests rely on these times: rpm 100/200/300,
        // coolant 100/140/250, boost 100/200.
        AddChannel(kRpm, {{100, 80}, {200, 90}, {300, 70}});
        AddChannel(kCoolant, {{100, 95}, {140, 96}, {250, 97}});
        AddChannel(kBoost, {{100, 102}, {200, 95}});
        m_tab = m_view.AddViewTab(&CParamChartView::staticMetaObject);
        m_list = m_tab->GetParamListView();
    }

    // ASSERT_TRUE inside a void helper ends only this helper, so callers continue after a failed
    // add unless they check for a fatal failure.
    void Add(uint32_t pid) { ASSERT_TRUE(m_tab->AddGauge(Address(pid).get())); }

    // Gathers every column of one row in column order, matching the QStringList literals the tests
    // compare against.
    QStringList Row(int row) const
    {
        QStringList texts;
        for (int column = 0; column < CParamListView::ColumnCount; ++column)
            texts << m_list->GetRowText(row, static_cast<CParamListView::Column>(column));
        return texts;
    }

    QStringList Column(CParamListView::Column column) const
    {
        QStringList texts;
        for (int row = 0; row < m_list->GetRowCount(); ++row)
            texts << m_list->GetRowText(row, column);
        return texts;
    }

    CParamTabView* m_tab = nullptr;
    CParamListView* m_list = nullptr;
};

} // namespace

TEST_F(ParamListViewTest, ARowShowsNameFirstValueRangeAndUnits)
{
    Add(kBoost);
    Add(kKnock);
    ASSERT_EQ(m_list->GetRowCount(), 2);
    // The boost samples 102 and 95 appear as 10.20 and 9.500 once the record's 10.0 is applied;
    // the value column holds the first sample and the range spans both.
    EXPECT_EQ(Row(0), QStringList({"Boost pressure", "10.20", "9.500", "10.20", "bar"}));
    EXPECT_EQ(Row(1), QStringList({"", "0.0", "0.0", "0.0", ""}))
        << "no record: the (empty) label, and the chart's readings of the empty channel it made";

    auto knock = Address(kKnock);
    knock->SetName(std::string(300, 'k'));
    m_list->AddRow(*knock);
    // A 300-character name shows in the list cut to 259 characters.
    EXPECT_EQ(m_list->GetRowText(2, CParamListView::NameColumn), QString(259, 'k'));
}

TEST_F(ParamListViewTest, ColumnsSortByTextOrByNumber)
{
    Add(kRpm);
    Add(kCoolant);
    Add(kBoost);
    m_list->SortRows(CParamListView::NameColumn, Qt::AscendingOrder);
    EXPECT_EQ(Column(CParamListView::NameColumn),
              QStringList({"Boost pressure", "Coolant temperature", "Engine speed"}));
    m_list->SortRows(CParamListView::UnitsColumn, Qt::DescendingOrder);
    // Descending byte order puts "rpm" first, then "bar", then "C", because an uppercase letter
    // sorts below any lowercase one.
    EXPECT_EQ(Column(CParamListView::UnitsColumn), QStringList({"rpm", "bar", "C"}));

    // By value: 9.5 before 10.2 before 80, not in text order. A click on the header sorts.
    CParamRowUpdate update;
    auto boost = Address(kBoost);
    update.address = boost.get();
    update.columns = CParamRowUpdate::ValueOnly;
    update.value = 9.5f;
    // Only boost's value changes to 9.5; rpm keeps 80.00 and coolant 95.00, its first sample.
    m_list->HandleViewMessage(ViewMsg::ShowParamValues{update});
    QHeaderView* header = m_list->header();
    // Aims 5 pixels into the value section at half the header's height, so the click lands on that
    // column.
    const QPoint valueHeader(header->sectionViewportPosition(CParamListView::ValueColumn) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, valueHeader);
    // Text order would give "80.00", "9.500", "95.00"; the numeric sort puts 9.5 first. The second
    // click reverses the order.
    EXPECT_EQ(Column(CParamListView::ValueColumn), QStringList({"9.500", "80.00", "95.00"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, valueHeader);
    EXPECT_EQ(Column(CParamListView::ValueColumn), QStringList({"95.00", "80.00", "9.500"}));
}

TEST_F(ParamListViewTest, ReadingsFillTheColumnsTheyName)
{
    Add(kRpm);
    auto rpm = Address(kRpm);
    CParamRowUpdate update;
    update.address = rpm.get();
    // RangeOnly writes minimum and maximum but not the value, so the 1.0 is ignored and the row
    // keeps 80.00.
    update.columns = CParamRowUpdate::RangeOnly;
    update.value = 1.0f;
    update.minimum = 500.0f;
    update.maximum = 7000.0f;
    m_list->HandleViewMessage(ViewMsg::ShowParamValues{update});
    EXPECT_EQ(Row(0), QStringList({"Engine speed", "80.00", "500.0", "7000.0", "rpm"}));

    // AllColumns writes all three fields; maximum is still 7000 from the earlier update.
    update.columns = CParamRowUpdate::AllColumns;
    update.value = 2500.0f;
    update.minimum = 0.0f;
    m_list->HandleViewMessage(ViewMsg::ShowParamValues{update});
    EXPECT_EQ(Row(0), QStringList({"Engine speed", "2500.0", "0.0", "7000.0", "rpm"}));

    // Until the chart reports, the list shows the samples nearest the playback position.
    m_document.SetPlaybackPosition(190, true);
    // 190 is 10 from the sample at 200 and 90 from the one at 100, so the row shows 200's value,
    // 90.00, replacing the 2500.0 the chart reported.
    EXPECT_EQ(m_list->GetRowText(0, CParamListView::ValueColumn), "90.00");
}

TEST_F(ParamListViewTest, NamesFollowTheDescriptionsOption)
{
    Add(kRpm);
    m_records.front().SetAltAcronym("RPM");
    // With extended descriptions off, the name column shows the alternate acronym set on the rpm
    // record; DescriptionsChanged makes the list reread its names.
    m_document.GetOptions().extendedDescriptions = false;
    m_view.SendToAllTabs(ViewMsg::DescriptionsChanged{});
    EXPECT_EQ(m_list->GetRowText(0, CParamListView::NameColumn), "RPM");
    m_document.GetOptions().extendedDescriptions = true;
    m_view.SendToAllTabs(ViewMsg::DescriptionsChanged{});
    EXPECT_EQ(m_list->GetRowText(0, CParamListView::NameColumn), "Engine speed");
}

TEST_F(ParamListViewTest, StepsGoToTheNearestSampleOfAnyRow)
{
    Add(kRpm);
    const CParamAddressBase* address = nullptr;
    float value = 0.0f;
    // The second flag steps backward and the third forward. Forward from the sample at 100 goes to
    // 200, whose value is 90.
    EXPECT_EQ(m_list->FindNearestSampleTime(100, false, true, &address, &value), 200);
    EXPECT_EQ(value, 90.0f);
    EXPECT_EQ(m_list->FindNearestSampleTime(300, false, true, &address, &value), 300) << "the last sample";
    EXPECT_EQ(m_list->FindNearestSampleTime(300, true, false, &address, &value), 200);

    Add(kCoolant);
    // Coolant's 140 comes before rpm's 200, so the step lands there and reports coolant's address
    // and its value, 96.
    EXPECT_EQ(m_list->FindNearestSampleTime(100, false, true, &address, &value), 140);
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->IsEqual(*Address(kCoolant)));
    EXPECT_EQ(value, 96.0f);
    // With neither direction set, 120 is 20 from 100 and 20 from 140; the tie goes to 100.
    EXPECT_EQ(m_list->FindNearestSampleTime(120, false, false, &address, &value), 100) << "the first of equals";
}

TEST_F(ParamListViewTest, AStepGoesToTheNextSampleTimeOfAnyRow)
{
    Add(kRpm); // 100, 200, 300
    struct Case
    {
        const char* what;
        int32_t time;
        bool forward;
        int32_t step;
    };
    const Case alone[] = {
        {"between two samples, forward to the next one", 150, true, 200},
        {"between two samples, back to the one before", 240, false, 200},
        {"from a sample to the next", 200, true, 300},
        {"from a sample to the one before", 200, false, 100},
        {"after the last sample it stays", 300, true, 300},
        {"before the first sample it stays", 100, false, 100},
        {"before the first sample forward to it", 20, true, 100},
    };
    // Passing !forward as the backward flag sets exactly one direction in each case.
    for (const Case& c : alone)
        EXPECT_EQ(m_list->FindNearestSampleTime(c.time, !c.forward, c.forward, nullptr, nullptr), c.step) << c.what;

    Add(kCoolant); // 100, 140, 250
    // At 255 coolant has ended at 250, so forward goes to rpm's 300, and backward takes coolant's
    // 250 over rpm's 200. From 110 coolant's 140 beats rpm's 200.
    const Case both[] = {
        {"a channel that ended before the position does not pull a forward step back", 255, true, 300},
        {"the latest sample of any row before it", 255, false, 250},
        {"the earliest sample of any row after it", 110, true, 140},
    };
    for (const Case& c : both)
        EXPECT_EQ(m_list->FindNearestSampleTime(c.time, !c.forward, c.forward, nullptr, nullptr), c.step) << c.what;
}

TEST_F(ParamListViewTest, DeselectingTakesTheParameterOutOfTheTabOnlyWhileStopped)
{
    Add(kRpm);
    Add(kCoolant);
    m_list->SelectRow(Address(kCoolant).get());
    m_document.SetPlayState(CPlaybackModel::Playing);
    // While playing, deselecting keeps both rows and shows no prompt.
    m_list->DeselectSelectedParam();
    EXPECT_EQ(m_list->GetRowCount(), 2);
    EXPECT_TRUE(m_prompts.messages.isEmpty());

    m_document.SetPlayState(CPlaybackModel::Stopped);
    // Once stopped, the same call removes coolant from both the list and the tab.
    m_list->DeselectSelectedParam();
    EXPECT_EQ(Column(CParamListView::NameColumn), QStringList({"Engine speed"}));
    EXPECT_FALSE(m_tab->ContainsParam(Address(kCoolant).get()));

    // Selecting null clears the selection.
    m_list->SelectRow(nullptr);
    EXPECT_EQ(m_list->GetSelectedParam(), nullptr);
}
