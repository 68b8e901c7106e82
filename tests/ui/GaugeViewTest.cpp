// A gauge tab as the user works it: gauges of every kind, theme and fill drawn offscreen; gauges
// following playback, live data, units, theme and descriptions; added, selected, moved,
// resized, replaced and deleted; keys stepping the playback position; and the tab's layout
// written, read back and read from hostile files.
#include "ViewTestSupport.h"
#include "util/TickCount.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/ButtonView.h"
#include "views/gauges/CursorWnd.h"
#include "views/gauges/DialGauge.h"
#include "views/gauges/GaugeSettings.h"
#include "views/gauges/GaugeStyles.h"
#include "views/gauges/KnobView.h"
#include "views/gauges/LinearGauge.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/gauges/ThermometerView.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamToolsView.h"
#include "views/tree/ParamTreeView.h"
#include "xml/XmlAttributes.h"
#include "xml/XmlDom.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QSet>
#include <QTest>
#include <QToolBar>

#include <tinyxml.h>

#include <cstdlib>
#include <functional>

namespace {

// A PID whose record and channel are added only inside the test that uses it, before any gauge of
// it is made.
const uint32_t kMisfire = 30;
// No record or channel is ever added for this PID, so a layout that names it points at a parameter
// the tree does not hold. The layout test expects such a gauge to be skipped.
const uint32_t kWideband = 99;

// Fixture with one gauge tab over two logged channels. Members such as m_document, m_view and
// m_records, and the helpers AddRecord, AddChannel and Address, come from ViewTest. The helpers
// below act on whatever m_panel points to, so tests that restore another panel and then drag or
// write it must reassign m_panel first.
class GaugeViewTest : public ViewTest
{
protected:
    GaugeViewTest()
    {
        // Records come before channels and channels before UpdateParamsFromLogData, so the tree
        // holds both parameters before the tab is created. Each channel pair is a time and a raw
        // sample. At position 160 the tests read the rpm sample at 200, which is 70, and the
        // coolant sample at 150, which is 41: the samples nearest the position.
        AddEngineRecords();
        m_rpm = AddChannel(kRpm, {{0, 80}, {100, 90}, {200, 70}, {300, 60}});
        m_coolant = AddChannel(kCoolant, {{50, 40}, {150, 41}, {250, 42}});
        m_tree.SetParamsView(&m_view);
        m_tree.UpdateParamsFromLogData();
        m_tab = m_view.AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Gauge %d"));
        // m_panel is null if the tab was not created or holds some other kind of view.
        m_panel = m_tab ? qobject_cast<CParamGaugeView*>(m_tab->GetParamView()) : nullptr;
        // The panel's clock reads m_tick instead of the system tick count, so the key test decides
        // exactly how many milliseconds pass between keys.
        CParamGaugeView::SetTickSource([this] { return m_tick; });
        // The theme and the default style are global, set through free functions. They are saved
        // here and put back in the destructor so that one test's setting does not carry into the
        // next.
        m_savedTheme = GetGaugeTheme();
        m_savedStyle = GetDefaultGaugeStyle();
    }
    ~GaugeViewTest() override
    {
        // The real tick source goes back first because the lambda captures this, which dies with
        // the fixture.
        CParamGaugeView::SetTickSource(GetTickCount);
        SetGaugeTheme(m_savedTheme);
        SetDefaultGaugeStyle(m_savedStyle);
    }

    // Adds through the tab, so the tab's use count and list rows follow, then returns the panel's
    // last gauge, which is the new one when the add succeeded. A null kind leaves the choice to
    // the panel, which goes by the default style and the parameter.
    CBaseGaugeView* Add(uint32_t pid, const QMetaObject* kind = nullptr)
    {
        EXPECT_TRUE(m_tab->AddGauge(Address(pid).get(), kind));
        return m_panel->GetGauge(m_panel->GetGaugeCount() - 1);
    }

    // Null for a gauge that is not a control gauge; the tests pass it only knob and thermometer
    // kinds.
    static CControlGaugeView* Control(CBaseGaugeView* gauge) { return dynamic_cast<CControlGaugeView*>(gauge); }

    // Returns zero both when the tab has no entry for the parameter and when its count is zero, so
    // a released use reads the same as one never made.
    int32_t Uses(uint32_t pid)
    {
        int32_t count = 0;
        return m_tab->GetParamRefCount(Address(pid).get(), count) ? count : 0;
    }

    static void SendMouse(QWidget* widget, QEvent::Type type, QPoint global, Qt::MouseButton button,
                          Qt::MouseButtons buttons)
    {
        // The local position is mapped from the global one so both agree. sendEvent delivers
        // synchronously, so the frame has acted on the event before this returns.
        QMouseEvent event(type, widget->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    // Drags the frame from a point of its own, past the drag distance, to a global point.
    void DragFrame(QPoint from, QPoint to)
    {
        CCursorWnd* frame = m_panel->GetFrame();
        const QPoint start = frame->mapToGlobal(from);
        SendMouse(frame, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // The first move goes one pixel past the drag distance so the drag starts. The final point
        // is shifted by the same offset, so the motion after the drag began is exactly to minus
        // the pressed point. The resize test relies on this: moving the corner by 20,10 grows a
        // 200 by 200 gauge to 220 by 210.
        const QPoint beyond = start + QPoint(QApplication::startDragDistance() + 1, 0);
        SendMouse(frame, QEvent::MouseMove, beyond, Qt::NoButton, Qt::LeftButton);
        SendMouse(frame, QEvent::MouseMove, to + (beyond - start), Qt::NoButton, Qt::LeftButton);
        SendMouse(frame, QEvent::MouseButtonRelease, to + (beyond - start), Qt::LeftButton, Qt::NoButton);
    }
    // Drags the frame onto the middle of a cell of the grid.
    void DragFrameToCell(int index)
    {
        // Cell rectangles are in content coordinates; subtracting the scroll position turns the
        // centre into viewport coordinates before it is mapped to global.
        const QRect cell = m_panel->GetGrid().GetCellRect(index, m_panel->GetGaugesPerRow());
        const QPoint target = m_panel->viewport()->mapToGlobal(cell.center() - m_panel->GetScrollPosition());
        CCursorWnd* frame = m_panel->GetFrame();
        // Two pixels in from the frame's left edge at half height lies on the band around the
        // gauge, since the frame reaches 5 px beyond the gauge on every side.
        const QPoint from(2, frame->height() / 2);
        // The target is passed less the threshold offset because DragFrame adds that offset back,
        // so the release lands on the cell's centre.
        DragFrame(from, target - QPoint(QApplication::startDragDistance() + 1, 0));
    }

    std::string Written() const
    {
        // WriteAsXml hands back an element the caller owns; it is freed once it has been turned
        // into text.
        const std::unique_ptr<TiXmlElement> element(m_panel->WriteAsXml());
        return NodeToString(element.get());
    }

    // A new gauge tab restored from the text of its "param_view".
    CParamGaugeView* Restore(const std::string& text)
    {
        // A new tab apart from the fixture's. It is kept in m_restored so that checks of use
        // counts, list rows and tool commands go to the tab that read the layout, not to m_tab.
        CParamTabView* tab = m_view.AddViewTab(&CParamGaugeView::staticMetaObject);
        auto* panel = qobject_cast<CParamGaugeView*>(tab->GetParamView());
        CXmlDom dom;
        EXPECT_TRUE(dom.SetXml(text)) << text;
        EXPECT_TRUE(panel->ReadFromXml(dom.RootElement()));
        m_restored = tab;
        return panel;
    }

    CParamDescriptor* m_rpm = nullptr;
    CParamDescriptor* m_coolant = nullptr;
    CParamTreeView m_tree;
    CParamTabView* m_tab = nullptr;
    CParamTabView* m_restored = nullptr;
    CParamGaugeView* m_panel = nullptr;
    // Starts at 1000 and only grows; the key test adds each wait between keys to it.
    uint32_t m_tick = 1000;
    // Placeholders only; the constructor overwrites both with the current global settings.
    int m_savedTheme = 4;
    int m_savedStyle = 0;
};

// Builds one gauge element of a layout. The parameter is named only by pid_address, with an empty
// name and acronym. The rectangle defaults to all zeros, and the design-mode tests pass real
// places instead.
std::string GaugeElement(const std::string& gaugeClass, int style, int fill, uint32_t pid,
                         const std::string& rect = "left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"")
{
    return "<gauge class=\"" + gaugeClass + "\" " + rect + "><gauge_view style=\"" + std::to_string(style) +
           "\" fill=\"" + std::to_string(fill) + "\"><param pid_address=\"" + std::to_string(pid) +
           "\" name=\"\" acronym=\"\" /></gauge_view></gauge>";
}

} // namespace

TEST_F(GaugeViewTest, EveryKindThemeAndFillPaintsOffscreen)
{
    // Thresholds of 65 and 85 put the value at position 100, 90 rpm, above the upper one, so
    // threshold fill has a crossing to mark.
    m_rpm->SetMinThreshold(65.0f);
    m_rpm->SetMaxThreshold(85.0f);
    // Each kind is paired with the styles it is painted in here; the digital button kind is tried
    // only in style 0.
    const struct
    {
        const QMetaObject* kind;
        std::vector<int> styles;
    } kinds[] = {
        {&CKnobView::staticMetaObject, {1, 2, 3, 4, 5}},
        {&CThermometerView::staticMetaObject, {0, 1, 2, 3, 6, 7, 9}},
        {&CButtonView::staticMetaObject, {0}},
    };
    m_document.SetPlaybackPosition(100, false);
    for (int theme = 0; theme < kGaugeThemeCount; ++theme) {
        m_document.ApplyGaugeTheme(theme);
        for (const auto& kind : kinds) {
            for (int style : kind.styles) {
                for (int fill : {NoFill, NormalFill, ThresholdFill}) {
                    SCOPED_TRACE(std::string(kind.kind->className()) + " theme " + std::to_string(theme) + " style " +
                                 std::to_string(style) + " fill " + std::to_string(fill));
                    // The gauge is owned by the unique_ptr, which deletes it at the end of each
                    // pass, so passes do not pile up gauges.
                    std::unique_ptr<CBaseGaugeView> gauge(qobject_cast<CBaseGaugeView*>(
                        m_panel->CreateGauge(Address(kRpm).get(), kind.kind, CParamGaugeView::StylePair{style, fill})));
                    ASSERT_NE(gauge, nullptr);
                    gauge->resize(200, 260);
                    // The position is handed to the gauge itself before it is grabbed, so a needle
                    // or fill for 90 is drawn.
                    gauge->HandleViewMessage(ViewMsg::PlaybackPosition{100});
                    const QImage image = gauge->grab().toImage();
                    ASSERT_EQ(image.size(), QSize(200, 260));
                    // Every third pixel in each direction is sampled. A 200 by 260 image gives 67
                    // by 87 points, enough to find a pointer, scale or fill besides the
                    // background.
                    QSet<QRgb> colours;
                    for (int y = 0; y < image.height(); y += 3)
                        for (int x = 0; x < image.width(); x += 3)
                            colours.insert(image.pixel(x, y));
                    EXPECT_GE(colours.size(), 3) << "more than a background";
                }
            }
        }
    }
}

// A parameter may have any colour, its background's and the theme's text colour too: the
// digital gauge's name, value and range stay readable on whatever it paints them on.
TEST_F(GaugeViewTest, ADigitalGaugesTextsStandOutInEveryThemeWhateverTheParametersColour)
{
    auto* digital = qobject_cast<CButtonView*>(Add(kRpm, &CButtonView::staticMetaObject));
    ASSERT_NE(digital, nullptr);
    digital->resize(240, 200);
    m_document.SetPlaybackPosition(100, true);
    // Greys from black to white, plus pure red, green and blue, yellow and navy, so both light and
    // dark parameter colours are tried against every theme.
    const COLORREF colours[] = {
        MakeColorRef(0, 0, 0),       MakeColorRef(64, 64, 64), MakeColorRef(128, 128, 128), MakeColorRef(191, 191, 191),
        MakeColorRef(255, 255, 255), MakeColorRef(255, 0, 0),  MakeColorRef(0, 255, 0),     MakeColorRef(0, 0, 255),
        MakeColorRef(255, 255, 0),   MakeColorRef(0, 0, 128),
    };
    // Alpha is dropped so the colour can be compared with COLORREF values.
    const auto ref = [](const QColor& color) {
        return MakeColorRef(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                            static_cast<uint8_t>(color.blue()));
    };
    for (int theme = 0; theme < kGaugeThemeCount; ++theme) {
        for (COLORREF colour : colours) {
            SCOPED_TRACE("theme " + std::to_string(theme) + " colour " + std::to_string(RedOf(colour)) + "," +
                         std::to_string(GreenOf(colour)) + "," + std::to_string(BlueOf(colour)));
            // The colour is set before the theme is applied, so the theme works out its colours
            // with the new parameter colour already in place.
            m_rpm->SetColor(colour);
            m_document.ApplyGaugeTheme(theme);
            const COLORREF background = digital->GetBackgroundColor();
            EXPECT_GE(ContrastRatio(ref(digital->NameColor()), background), kReadableContrast) << "name and range";
            EXPECT_GE(ContrastRatio(ref(digital->ValueLineColor(0)), background), kReadableContrast) << "value";
            EXPECT_GE(ContrastRatio(ref(digital->ValueLineColor(1)), background), kReadableContrast) << "second line";

            // On screen: the value's row holds pixels that stand out from the background.
            const QImage image = digital->grab().toImage();
            const DigitalGaugeLayout& layout = digital->GetLayout();
            // The value row lies below the name row: it starts at the margin on x and past two
            // margins plus the name's height on y, and it is one line high.
            const QRect valueRow(layout.margin, 2 * layout.margin + layout.nameHeight, layout.rowWidth,
                                 layout.lineHeight);
            ASSERT_FALSE(valueRow.isEmpty());
            // Pixel 1,1 must be in the background colour, so the contrast checks below measure
            // against what is actually on screen.
            EXPECT_EQ(ref(image.pixelColor(1, 1)), background);
            // Starting at 1.0 means a value row that matches the background everywhere falls short
            // of kReadableContrast.
            double strongest = 1.0;
            for (int y = valueRow.top(); y <= valueRow.bottom(); ++y)
                for (int x = valueRow.left(); x <= valueRow.right(); ++x)
                    strongest = std::max(strongest, ContrastRatio(ref(image.pixelColor(x, y)), background));
            EXPECT_GE(strongest, kReadableContrast) << "the value drawn";
        }
    }
}

// A scale's labels stay within its gauge and apart, however small the cell: a short scale labels
// every second or third major tick (both ends still labelled where they fit), and a scale that
// runs to a threshold of 1e38 writes its numbers short instead of 39 digits wide.
TEST_F(GaugeViewTest, ScaleLabelsStayWithinTheGaugeAndApart)
{
    const uint32_t kCrank = 31;
    // A parameter without the huge threshold, so the two pids give one plain scale and one that is
    // stretched to 1e38.
    AddRecord(kCrank, "Crank speed", "rpm", 1.0f / 32); // raw 250 is 8000 rpm
    AddChannel(kCrank, {{0, 0}, {100, 250}});
    m_rpm->SetMinThreshold(1e38f);
    const struct
    {
        const QMetaObject* kind;
        int style;
    } gauges[] = {
        {&CKnobView::staticMetaObject, RoundDial},
        {&CKnobView::staticMetaObject, HorizontalTopScale},
        {&CKnobView::staticMetaObject, HorizontalBottomScale},
        {&CKnobView::staticMetaObject, VerticalLeftScale},
        {&CThermometerView::staticMetaObject, HorizontalSlide},
        {&CThermometerView::staticMetaObject, HorizontalBar},
        {&CThermometerView::staticMetaObject, Thermometer},
    };
    m_document.SetPlaybackPosition(100, false);
    for (const auto& gaugeCase : gauges) {
        for (uint32_t pid : {kCrank, kRpm}) {
            // The smallest size is under 200 wide, where the checks further down only require the
            // labels to fit and not overlap.
            for (const QSize size : {QSize(64, 80), QSize(208, 272), QSize(376, 496)}) {
                SCOPED_TRACE(std::string(gaugeCase.kind->className()) + " style " + std::to_string(gaugeCase.style) +
                             (pid == kCrank ? " to 8000" : " to 1e38") + " at " + std::to_string(size.width()));
                std::unique_ptr<CBaseGaugeView> gauge(qobject_cast<CBaseGaugeView*>(m_panel->CreateGauge(
                    Address(pid).get(), gaugeCase.kind, CParamGaugeView::StylePair{gaugeCase.style, NormalFill})));
                ASSERT_NE(gauge, nullptr);
                gauge->resize(size);
                gauge->HandleViewMessage(ViewMsg::PlaybackPosition{100});
                // The gauge is painted once at this size before its labelled ticks and label
                // rectangles are read.
                gauge->grab();
                QWidget* control = Control(gauge.get())->GetControl();
                const CGaugeFace& face = Control(gauge.get())->GetFace();
                QList<double> labelled;
                // Dial and linear gauges expose different scale-draw types, so the lookup of a
                // label's rectangle is wrapped in one function. Both lambdas capture the face by
                // reference, which stays valid while the gauge lives in this pass.
                std::function<QRectF(double)> rectOf;
                if (auto* dial = qobject_cast<CDialGauge*>(control)) {
                    labelled = dial->GetScaleDraw().GetLabelledTicks();
                    rectOf = [dial, &face](double v) { return dial->GetScaleDraw().LabelRect(face.LabelFont(), v); };
                } else {
                    auto* linear = qobject_cast<CLinearGauge*>(control);
                    ASSERT_NE(linear, nullptr);
                    labelled = linear->GetScaleDraw().GetLabelledTicks();
                    rectOf = [linear, &face](double v) {
                        return linear->GetScaleDraw().LabelRect(face.LabelFont(), v);
                    };
                }
                // Each label must sit inside the control's rectangle and clear of every later
                // label; checking the pairs with i below j covers each pair once.
                for (int i = 0; i < labelled.size(); ++i) {
                    const QRectF rect = rectOf(labelled[i]);
                    EXPECT_TRUE(QRectF(control->rect()).contains(rect))
                        << face.FormatLabel(labelled[i]).toStdString() << " reaches out of the gauge";
                    for (int j = i + 1; j < labelled.size(); ++j)
                        EXPECT_FALSE(rect.intersects(rectOf(labelled[j])))
                            << face.FormatLabel(labelled[i]).toStdString() << " and "
                            << face.FormatLabel(labelled[j]).toStdString();
                }
                // A cell under 200 wide may drop labels, even all of them; only the larger sizes
                // must show two or more.
                if (size.width() < 200)
                    continue;
                ASSERT_GE(labelled.size(), 2) << "a gauge-sized scale shows its numbers";
                // Only the plain scale must be labelled at both ends, compared exactly with the
                // axis limits. The 1e38 scale only needs its labels to fit and stay apart.
                if (pid == kCrank) {
                    EXPECT_EQ(labelled.front(), face.GetAxisMin());
                    EXPECT_EQ(labelled.back(), face.GetAxisMax());
                }
            }
        }
    }
}

TEST_F(GaugeViewTest, ANewValueRepaintsTheNeedleButNotTheCachedFace)
{
    auto* dialGauge = Control(Add(kRpm, &CKnobView::staticMetaObject));
    auto* slideGauge = Control(Add(kRpm, &CThermometerView::staticMetaObject));
    auto* dial = qobject_cast<CDialGauge*>(dialGauge->GetControl());
    auto* slide = qobject_cast<CLinearGauge*>(slideGauge->GetControl());
    ASSERT_NE(dial, nullptr);
    ASSERT_NE(slide, nullptr);
    // The first grabs at position 100 draw both faces; the counts taken after them are the
    // baseline.
    m_document.SetPlaybackPosition(100, true);
    dialGauge->grab();
    slideGauge->grab();
    const int dialFaces = dial->GetFaceDrawCount();
    const int slideFaces = slide->GetFaceDrawCount();

    // Moving to 200 changes the value to 70, the rpm sample there, and must repaint only the
    // pointer.
    m_document.SetPlaybackPosition(200, true);
    // This image is taken after the value moved, so any difference found at the end comes from the
    // theme alone.
    const QImage before = dialGauge->grab().toImage();
    slideGauge->grab();
    EXPECT_EQ(dial->GetFace().Pointer(ValuePointer).value, 70.0);
    EXPECT_EQ(dial->GetFaceDrawCount(), dialFaces) << "the value moved, the face stayed";
    EXPECT_EQ(slide->GetFaceDrawCount(), slideFaces);

    // A theme change alters the face's colours, so both cached faces must be drawn again.
    m_document.ApplyGaugeTheme(2);
    const QImage after = dialGauge->grab().toImage();
    slideGauge->grab();
    EXPECT_GT(dial->GetFaceDrawCount(), dialFaces) << "a new theme draws the face anew";
    EXPECT_GT(slide->GetFaceDrawCount(), slideFaces);
    EXPECT_NE(before, after);
}

TEST_F(GaugeViewTest, GaugesFollowPlaybackLiveDataUnitsThemeAndDescriptions)
{
    auto* knob = Control(Add(kRpm, &CKnobView::staticMetaObject));
    auto* digital = qobject_cast<CButtonView*>(Add(kCoolant, &CButtonView::staticMetaObject));
    ASSERT_NE(digital, nullptr);
    CParamListView* list = m_tab->GetParamListView();

    // At 160 the knob shows its value with two decimals and the units, and the digital gauge shows
    // its value without units.
    m_document.SetPlaybackPosition(160, true);
    EXPECT_EQ(knob->GetLastValue(), 70.0f);
    EXPECT_EQ(knob->GetValueText(), QStringLiteral("70.00 rpm"));
    EXPECT_EQ(digital->GetValueText(), QStringLiteral("41.00"));
    // The list's value column shows the same readings the gauges hold.
    EXPECT_EQ(list->GetRowText(list->FindRow(*Address(kRpm)), CParamListView::ValueColumn), "70.00")
        << "the gauges report their readings";
    EXPECT_EQ(list->GetRowText(list->FindRow(*Address(kCoolant)), CParamListView::ValueColumn), "41.00");

    // Live data: the newest sample, the range widened to take it.
    CParamValue sample;
    // Raw 200 at time 400 lies past the last logged sample at 300 and above every logged rpm, so
    // both the highest marker and the axis must grow to reach it.
    sample.SetRawValue(200, 1);
    sample.SetTime(400);
    m_rpm->AddSample(sample);
    m_view.SendToAllTabs(ViewMsg::LiveDataUpdate{});
    EXPECT_EQ(knob->GetLastValue(), 200.0f);
    EXPECT_GE(knob->GetFace().Pointer(HighestMarker).value, 200.0);
    EXPECT_GE(knob->GetFace().GetAxisMax(), 200.0);

    // 41 C becomes 41 × 1.8 + 32 = 105.8 F. The units are set back afterwards, so the later checks
    // read the values in the logged units.
    m_document.ApplyDisplayUnits(kEnglishUnits, 0);
    EXPECT_EQ(digital->GetValueText(), QStringLiteral("105.8")) << "41 C in F";
    EXPECT_EQ(digital->GetUnitsText(), QStringLiteral("F"));
    m_document.ApplyDisplayUnits(kManufacturerUnits, 0);

    // Green on black sets the knob's pointer and fill to fixed colours and the digital value line
    // to pure green.
    m_document.ApplyGaugeTheme(kGreenOnBlackTheme);
    EXPECT_EQ(knob->GetFace().Pointer(ValuePointer).pointerColor, MakeColorRef(127, 255, 127));
    EXPECT_EQ(knob->GetFace().Pointer(ValuePointer).fillColor, MakeColorRef(255, 0, 0));
    EXPECT_EQ(digital->ValueLineColor(0), QColor(0, 255, 0));
    m_document.ApplyGaugeTheme(3);
    // Theme 3 paints the digital gauge on the coolant parameter's own colour.
    EXPECT_EQ(digital->GetBackgroundColor(), m_coolant->GetColor()) << "parameter colours on gray";

    // The first record is the engine speed one whose caption the knob shows. With extended
    // descriptions on, the full name is shown; toggling them off shows the alternate acronym just
    // set.
    m_records.front().SetAltAcronym("RPM");
    ASSERT_TRUE(m_document.IsExtendedDescriptions());
    EXPECT_EQ(knob->GetFace().caption, QStringLiteral("Engine speed"));
    m_document.ToggleExtendedDescriptions();
    EXPECT_EQ(knob->GetFace().caption, QStringLiteral("RPM"));
    m_document.ToggleExtendedDescriptions();
    EXPECT_EQ(knob->GetFace().caption, QStringLiteral("Engine speed"));
}

TEST_F(GaugeViewTest, AGaugeKeepsItsOwnCopyOfTheParameter)
{
    {
        // The address lives only inside this block, and the gauge must not hold on to this
        // pointer.
        const std::unique_ptr<CParamAddressBase> passing = Address(kRpm);
        ASSERT_TRUE(m_tab->AddGauge(passing.get()));
        EXPECT_NE(m_panel->GetGauge(0)->GetGaugeParam(), passing.get());
    }
    // The caller's address is gone; the gauge reads its own.
    ASSERT_NE(m_panel->GetGauge(0)->GetGaugeParam(), nullptr);
    EXPECT_TRUE(m_panel->GetGauge(0)->GetGaugeParam()->IsEqual(*Address(kRpm)));
    // 90 is the rpm sample at 100, read through the gauge's own address after the caller's is
    // gone.
    m_document.SetPlaybackPosition(100, true);
    EXPECT_EQ(m_panel->GetGauge(0)->GetLastValue(), 90.0f);
}

TEST_F(GaugeViewTest, OnOffAndStateParametersGetDigitalGaugesWhateverTheSetting)
{
    AddRecord(kMisfire, "Misfire", "", 1.0f, 1);
    AddChannel(kMisfire, {{0, 0}, {100, 1}});
    // Under default style 0, rpm gets a knob while the misfire parameter gets a digital gauge.
    SetDefaultGaugeStyle(0);
    EXPECT_NE(qobject_cast<CButtonView*>(Add(kMisfire)), nullptr);
    EXPECT_NE(qobject_cast<CKnobView*>(Add(kRpm)), nullptr);
    SetDefaultGaugeStyle(1);
    EXPECT_NE(qobject_cast<CThermometerView*>(Add(kRpm)), nullptr);
    // A kind asked for outranks the default style, which is 1 here.
    EXPECT_NE(qobject_cast<CKnobView*>(Add(kRpm, &CKnobView::staticMetaObject)), nullptr) << "a kind asked for";
    // The gauges so far are misfire, rpm by style 0, rpm by style 1 and the knob asked for; the
    // chart kind adds none.
    Add(kRpm, &CParamChartView::staticMetaObject);
    EXPECT_EQ(m_panel->GetGaugeCount(), 4) << "a chart is no gauge";
}

TEST_F(GaugeViewTest, GaugesAreSelectedAndMovedByTheToolbarWrappingAtTheEnds)
{
    CBaseGaugeView* first = Add(kRpm);
    CBaseGaugeView* second = Add(kCoolant);
    CBaseGaugeView* third = Add(kRpm, &CThermometerView::staticMetaObject);
    CParamToolsView* tools = m_tab->GetParamToolsView();
    auto order = [this] {
        std::vector<CBaseGaugeView*> gauges;
        for (int index = 0; index < m_panel->GetGaugeCount(); ++index)
            gauges.push_back(m_panel->GetGauge(index));
        return gauges;
    };
    // The move-left action is found by the command id held in its data.
    QAction* moveLeft = nullptr;
    for (QAction* action : tools->GetToolBar()->actions())
        if (action->data().toInt() == ID_MOVE_GAUGE_LEFT)
            moveLeft = action;
    ASSERT_NE(moveLeft, nullptr);
    EXPECT_FALSE(moveLeft->isEnabled()) << "nothing selected";

    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(m_panel->GetSelection(), 1);
    ASSERT_NE(m_tree.GetSelectedParam(), nullptr);
    EXPECT_TRUE(m_tree.GetSelectedParam()->IsEqual(*Address(kCoolant))) << "the tree selects its parameter";
    EXPECT_TRUE(m_panel->GetFrame()->isVisible());
    // The selection frame lies 5 px around the selected gauge on every side.
    EXPECT_EQ(m_panel->GetFrame()->geometry(), second->geometry().adjusted(-5, -5, 5, 5));
    EXPECT_TRUE(moveLeft->isEnabled());

    // Moving left from index 1 swaps the gauge with index 0.
    tools->RunCommand(ID_MOVE_GAUGE_LEFT);
    EXPECT_EQ(order(), std::vector<CBaseGaugeView*>({second, first, third}));
    // From the first place the gauge swaps with the last rather than rotating the row: [second,
    // first, third] becomes [third, first, second], and the selection follows it to 2.
    tools->RunCommand(ID_MOVE_GAUGE_LEFT);
    EXPECT_EQ(order(), std::vector<CBaseGaugeView*>({third, first, second})) << "the first goes to the end";
    EXPECT_EQ(m_panel->GetSelection(), 2);
    // Moving right from the last place swaps the gauge back with the first, and the selection
    // follows it to 0.
    tools->RunCommand(ID_MOVE_GAUGE_RIGHT);
    EXPECT_EQ(order(), std::vector<CBaseGaugeView*>({second, first, third})) << "the last comes first";
    EXPECT_EQ(m_panel->GetSelection(), 0);
    EXPECT_EQ(m_panel->GetFrame()->geometry(), second->geometry().adjusted(-5, -5, 5, 5));
    EXPECT_TRUE(m_document.IsModified());

    // A click on the panel beside the gauges clears the selection.
    const QRect last = m_panel->GetGaugeRect(2);
    QTest::mouseClick(m_panel->viewport(), Qt::LeftButton, {}, last.topRight() + QPoint(20, 20));
    EXPECT_EQ(m_panel->GetSelection(), -1);
    EXPECT_FALSE(m_panel->GetFrame()->isVisible());
    EXPECT_FALSE(moveLeft->isEnabled());
}

TEST_F(GaugeViewTest, DraggingTheFrameMovesTheGaugeBetweenCells)
{
    for (uint32_t pid : {kRpm, kCoolant, kRpm, kCoolant})
        Add(pid);
    std::vector<CBaseGaugeView*> gauges;
    for (int index = 0; index < 4; ++index)
        gauges.push_back(m_panel->GetGauge(index));
    auto at = [this](int index) { return m_panel->GetGauge(index); };

    // The drop rule seen below: the dragged gauge is taken out of the order and put back before
    // the gauge it lands on.
    m_panel->SetSelection(1);
    // Onto index 2 from 1: taken out and put before the gauge at 2, which is where it already was,
    // so nothing moves.
    DragFrameToCell(2);
    EXPECT_EQ(at(1), gauges[1]) << "onto the gauge just after: no change";
    EXPECT_EQ(m_panel->GetSelection(), 1);
    // After the drop the frame shows the plain selection band again and no drop target is left.
    EXPECT_EQ(m_panel->GetFrame()->GetDisplayMode(), CCursorFrameShape::SelectionBand);
    EXPECT_EQ(m_panel->GetDropTarget(), -1);

    // Onto index 0 from 1: put before the gauge at 0, so the two swap and the selection follows to
    // 0.
    DragFrameToCell(0);
    EXPECT_EQ(at(0), gauges[1]) << "onto the gauge just before: the two swap";
    EXPECT_EQ(at(1), gauges[0]);
    EXPECT_EQ(m_panel->GetSelection(), 0);

    // From 0 onto index 3 with the order [g1, g0, g2, g3]: taking it out gives [g0, g2, g3], and
    // putting it before g3 gives [g0, g2, g1, g3], so it lands at 2.
    DragFrameToCell(3);
    EXPECT_EQ(at(2), gauges[1]) << "before the gauge it was dropped on";
    EXPECT_EQ(at(3), gauges[3]);
    EXPECT_EQ(m_panel->GetSelection(), 2);
    EXPECT_EQ(m_panel->GetFrame()->geometry(), at(2)->geometry().adjusted(-5, -5, 5, 5));

    // Dropped where no gauge is, the frame goes and nothing moves.
    const QRect last = m_panel->GetGaugeRect(3);
    // The release point lies 30 px right of and below the last gauge, where no cell holds a gauge.
    DragFrame(QPoint(2, m_panel->GetFrame()->height() / 2),
              m_panel->viewport()->mapToGlobal(last.bottomRight() + QPoint(30, 30)));
    EXPECT_EQ(m_panel->GetSelection(), -1);
    EXPECT_FALSE(m_panel->GetFrame()->isVisible());
    EXPECT_EQ(at(2), gauges[1]);
}

TEST_F(GaugeViewTest, InDesignModeTheHandlesResizeAGaugeOfItsOwnPlace)
{
    // A design-mode layout; each gauge takes the place its rectangle gives, whatever the gauge
    // size and count per row.
    CParamGaugeView* panel = Restore(
        "<param_view design_mode=\"1\" zoom_level=\"9\" gauge_size_x=\"24\" gauge_size_y=\"16\" gauges_per_row=\"0\">" +
        GaugeElement("CKnobView", 1, 1, kRpm, "left=\"10\" right=\"210\" top=\"10\" bottom=\"210\"") +
        GaugeElement("CButtonView", 0, 1, kCoolant, "left=\"300\" right=\"500\" top=\"10\" bottom=\"110\"") +
        "</param_view>");
    ASSERT_EQ(panel->GetGaugeCount(), 2);
    EXPECT_TRUE(panel->IsDesignMode());
    // Rectangles are read as left, right, top and bottom, so 300 to 500 by 10 to 110 becomes
    // QRect(300, 10, 200, 100).
    EXPECT_EQ(panel->GetGauge(1)->geometry(), QRect(300, 10, 200, 100));
    CCommandState zoom;
    // The zoom-in command is answered, but it is disabled.
    EXPECT_TRUE(panel->QueryCommand(ID_ZOOM_IN, zoom));
    EXPECT_FALSE(zoom.enabled) << "no zoom in design mode";

    // The drag and write helpers act on m_panel, so it now points at the restored panel.
    m_panel = panel;
    panel->SetSelection(0);
    CCursorWnd* frame = panel->GetFrame();
    EXPECT_EQ(frame->GetDisplayMode(), CCursorFrameShape::HandleBand);
    // In design mode the frame lies 6 px around the gauge: the gauge at (10, 10, 200, 200) gives a
    // frame of (4, 4, 212, 212).
    EXPECT_EQ(frame->geometry(), QRect(4, 4, 212, 212));
    // Two px in from the frame's bottom-right corner, on the corner of the band.
    const QPoint corner(frame->width() - 2, frame->height() - 2);
    DragFrame(corner, frame->mapToGlobal(corner) + QPoint(20, 10));
    // The top-left corner stays put while the size grows by the 20,10 of the drag.
    EXPECT_EQ(panel->GetGauge(0)->geometry(), QRect(10, 10, 220, 210));
    // Hit tests: inside the resized gauge, inside the second gauge, and empty space beyond both.
    EXPECT_EQ(panel->GetGaugeFromPoint(QPoint(100, 100)), 0);
    EXPECT_EQ(panel->GetGaugeFromPoint(QPoint(400, 50)), 1);
    EXPECT_EQ(panel->GetGaugeFromPoint(QPoint(700, 50)), -1);
    EXPECT_NE(Written().find("design_mode=\"1\""), std::string::npos);

    // Dragged by the band, the frame moves the gauge freely.
    DragFrame(QPoint(3, 100), frame->mapToGlobal(QPoint(3, 100)) + QPoint(40, 30));
    EXPECT_EQ(panel->GetGauge(0)->geometry(), QRect(50, 40, 220, 210));
}

TEST_F(GaugeViewTest, AReplacedGaugeTakesTheOldOnesCellAndParameter)
{
    Add(kCoolant);
    CBaseGaugeView* old = Add(kRpm, &CKnobView::staticMetaObject);
    const QRect place = old->geometry();
    // The message names the new class, the gauge to replace, and the style and fill, here 9 and
    // threshold fill.
    m_panel->HandleViewMessage(ViewMsg::ReplaceGauge{{&CThermometerView::staticMetaObject, old, 9, ThresholdFill}});
    auto* replaced = qobject_cast<CThermometerView*>(m_panel->GetGauge(1));
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->GetStyle(), 9);
    EXPECT_EQ(replaced->GetFill(), ThresholdFill);
    EXPECT_EQ(replaced->geometry(), place);
    EXPECT_EQ(m_panel->GetGaugeCount(), 2);
    // The replacement takes over the old gauge's use of rpm rather than adding a second one.
    EXPECT_EQ(Uses(kRpm), 1) << "the use stays";
    // The old gauge goes; the new one reads its own parameter.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(replaced->GetGaugeParam()->IsEqual(*Address(kRpm)));
    m_document.SetPlaybackPosition(300, true);
    // 60 is the rpm sample at 300.
    EXPECT_EQ(replaced->GetLastValue(), 60.0f);

    // The chart class is not a gauge class, so the message leaves the replaced gauge in place.
    m_panel->HandleViewMessage(ViewMsg::ReplaceGauge{{&CParamChartView::staticMetaObject, replaced, 1, 1}});
    EXPECT_EQ(m_panel->GetGauge(1), replaced) << "no gauge of that class: nothing changes";
    // A null class gives an analog knob, in the style the message names.
    m_panel->HandleViewMessage(ViewMsg::ReplaceGauge{{nullptr, replaced, 4, NoFill}});
    auto* knob = qobject_cast<CKnobView*>(m_panel->GetGauge(1));
    ASSERT_NE(knob, nullptr) << "an analog gauge when no class is named";
    EXPECT_EQ(knob->GetStyle(), 4);
}

TEST_F(GaugeViewTest, DeletingAGaugeReleasesItsUseOnlyWhileStopped)
{
    Add(kRpm);
    CBaseGaugeView* secondRpm = Add(kRpm, &CThermometerView::staticMetaObject);
    CBaseGaugeView* coolant = Add(kCoolant);
    // The coolant gauge is selected so the test can see the selection cleared when that gauge
    // goes.
    m_panel->SetSelection(2);
    CParamListView* list = m_tab->GetParamListView();
    // Three gauges but two rows: the list holds one row per parameter.
    ASSERT_EQ(list->GetRowCount(), 2);

    // While playing, the delete command is ignored.
    m_document.SetPlayState(CPlaybackModel::Playing);
    coolant->OnCommand(ID_DELETE_GAUGE);
    EXPECT_EQ(m_panel->GetGaugeCount(), 3) << "not while playing";
    m_document.SetPlayState(CPlaybackModel::Stopped);

    // Stopped, the same command removes the gauge, its use and, being the last use of coolant, its
    // list row.
    coolant->OnCommand(ID_DELETE_GAUGE);
    EXPECT_EQ(m_panel->GetGaugeCount(), 2);
    EXPECT_EQ(Uses(kCoolant), 0);
    EXPECT_EQ(list->GetRowCount(), 1) << "its row goes with its last use";
    EXPECT_EQ(m_panel->GetSelection(), -1) << "the selected gauge went";

    // With gauge 1 selected, deleting gauge 0 shifts the selection down by one so it stays on the
    // same gauge.
    m_panel->SetSelection(1);
    m_panel->HandleViewMessage(ViewMsg::DeleteGauge{m_panel->GetGauge(0)});
    EXPECT_EQ(m_panel->GetSelection(), 0) << "the selection follows its gauge";
    EXPECT_EQ(m_panel->GetGauge(0), secondRpm);
    // One rpm use remains, so the rpm row stays.
    EXPECT_EQ(Uses(kRpm), 1);
    EXPECT_EQ(list->GetRowCount(), 1);
    // The coolant gauge is already out of the panel; the message leaves the count as it was.
    m_panel->HandleViewMessage(ViewMsg::DeleteGauge{coolant});
    EXPECT_EQ(m_panel->GetGaugeCount(), 1) << "a gauge the panel no longer holds";

    // Taking the parameter out of the tab takes every gauge of it.
    m_tab->RemoveParam(Address(kRpm).get());
    EXPECT_EQ(m_panel->GetGaugeCount(), 0);
}

TEST_F(GaugeViewTest, KeysStepThePlaybackPositionAtMostOncePer31Ms)
{
    Add(kRpm);
    Add(kCoolant);
    // Positions step over the sample times of both channels together: 0, 50, 100, 150, 200, 250
    // and 300.
    m_document.SetPlaybackPosition(0, true);
    // The panel takes focus before the keys are sent to it.
    m_panel->setFocus();
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        uint32_t wait;
        int position;
    };
    // A step is taken only when at least 31 ms have passed since the last one taken. The key 30 ms
    // after the first is dropped; 1 ms later, 31 after the first, it goes through. Shift steps
    // four times, from 100 to 300. End and Home jump to the ends with no wait.
    const Case cases[] = {
        {Qt::Key_Right, Qt::NoModifier, 0, 50},      {Qt::Key_Right, Qt::NoModifier, 30, 50}, // too soon
        {Qt::Key_Right, Qt::NoModifier, 1, 100},     {Qt::Key_Right, Qt::ShiftModifier, 31, 300}, // four steps
        {Qt::Key_Left, Qt::NoModifier, 31, 250},     {Qt::Key_PageUp, Qt::NoModifier, 31, 200},
        {Qt::Key_Minus, Qt::NoModifier, 31, 150},    {Qt::Key_Plus, Qt::NoModifier, 31, 200},
        {Qt::Key_PageDown, Qt::NoModifier, 31, 250}, {Qt::Key_End, Qt::NoModifier, 0, 300},
        {Qt::Key_Right, Qt::NoModifier, 31, 300}, // the last sample: it stays
        {Qt::Key_Home, Qt::NoModifier, 0, 0},
    };
    for (const Case& c : cases) {
        m_tick += c.wait;
        QTest::keyClick(m_panel, static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(m_document.GetPlaybackPosition(), c.position) << c.key << " after " << c.wait << " ms";
    }
    // After Home the position is 0, where rpm reads 80.
    EXPECT_EQ(m_panel->GetGauge(0)->GetLastValue(), 80.0f) << "the gauges follow";

    m_tick += 31;
    // The 31 ms added first keeps the step from being dropped as too soon; four steps forward from
    // 0 give 50, 100, 150 and 200.
    m_panel->HandleViewMessage(ViewMsg::StepCursor{true, 4});
    EXPECT_EQ(m_document.GetPlaybackPosition(), 200) << "the document's step keys";
}

TEST_F(GaugeViewTest, ALayoutRoundTripsWithTheTreeFilledFirst)
{
    CBaseGaugeView* knob = Add(kRpm, &CKnobView::staticMetaObject);
    knob->SetStyle(3, ThresholdFill);
    Add(kCoolant, &CThermometerView::staticMetaObject)->SetStyle(7, NoFill);
    Add(kRpm, &CButtonView::staticMetaObject);
    // Two zoom-ins give level 11, whose gauge measures 3 × 11 − 1 = 32 by 2 × 11 − 1 = 21 units,
    // or 32 × 8 by 21 × 16 pixels.
    m_tab->GetParamToolsView()->RunCommand(ID_ZOOM_IN);
    m_tab->GetParamToolsView()->RunCommand(ID_ZOOM_IN);
    EXPECT_EQ(m_panel->GetZoomLevel(), 11);
    EXPECT_EQ(m_panel->GetGaugeSize(), QSize(32 * 8, 21 * 16));
    const std::string written = Written();

    CParamGaugeView* restored = Restore(written);
    m_panel = restored;
    // Writing the restored panel must give back the same text.
    EXPECT_EQ(Written(), written);
    ASSERT_EQ(restored->GetGaugeCount(), 3);
    EXPECT_EQ(restored->GetGauge(0)->GetStyle(), 3);
    EXPECT_EQ(restored->GetGauge(0)->GetFill(), ThresholdFill);
    int32_t count = 0;
    // Two rpm gauges make two uses, and the list still has one row per parameter, two in all.
    EXPECT_TRUE(m_restored->GetParamRefCount(Address(kRpm).get(), count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(m_restored->GetParamListView()->GetRowCount(), 2);

    // The stored count of gauges a row sets the zoom at the panel's width, whatever zoom it
    // stored; a parameter the tree does not hold is skipped.
    CParamGaugeView* perRow =
        Restore("<param_view design_mode=\"0\" zoom_level=\"20\" gauge_size_x=\"59\" gauge_size_y=\"39\" "
                "gauges_per_row=\"2\">" +
                GaugeElement("CKnobView", 1, 1, kRpm) + GaugeElement("CKnobView", 1, 1, kWideband) +
                GaugeElement("CThermometerView", 2, 1, kCoolant) + "</param_view>");
    EXPECT_EQ(perRow->GetGaugesPerRow(), 2);
    EXPECT_NE(perRow->GetZoomLevel(), 20);
    // Of the three gauges, the one naming the wideband PID is dropped and the tab never takes that
    // parameter in.
    EXPECT_EQ(perRow->GetGaugeCount(), 2);
    EXPECT_FALSE(m_restored->ContainsParam(Address(kWideband).get()));
}

TEST_F(GaugeViewTest, AHiddenPanelTakesTheStoredRowWhenItIsShown)
{
    // The view is hidden while the layout is read, so the panel has no width yet to fit the stored
    // count to.
    m_view.hide();
    CParamGaugeView* panel = Restore("<param_view design_mode=\"0\" zoom_level=\"9\" gauge_size_x=\"26\" "
                                     "gauge_size_y=\"17\" gauges_per_row=\"3\">" +
                                     GaugeElement("CKnobView", 1, 1, kRpm) + "</param_view>");
    m_panel = panel;
    // Before being shown, the panel writes the count it was given.
    EXPECT_NE(Written().find("gauges_per_row=\"3\""), std::string::npos) << "saved as it will show";
    // A window shown for the first time gives its panes their widths after showing them.
    m_view.resize(300, 400);
    m_view.show();
    m_view.resize(1200, 600);
    QCoreApplication::processEvents();
    // The count of 3 is fitted at the width the panel gets after it is shown, not at the 300 px it
    // had before.
    EXPECT_EQ(panel->GetGaugesPerRow(), 3) << "from the width the panel was laid out at";
    const int zoom = panel->GetZoomLevel();
    m_view.resize(600, 600);
    QCoreApplication::processEvents();
    // After that, a narrower window keeps the zoom and so the gauges' size.
    EXPECT_EQ(panel->GetZoomLevel(), zoom) << "later widths keep the gauges' size";
}

// A zoom level and gauge size outside what the zoom levels give are saved back as the layout
// had them until the user zooms; the gauges are drawn at the nearest size the levels give, so
// that a cell stays within the page.
TEST_F(GaugeViewTest, AStoredZoomAndSizeAreSavedAsReadAndDrawnWithinTheLevels)
{
    struct Case
    {
        const char* what;
        const char* zoom;
        const char* width; // none: absent
        const char* height;
        // The units the gauges are drawn in: 8 by 5 is zoom 3's 3z − 1 by 2z − 1, and 95 by 63 is
        // zoom 32's.
        QSize drawnUnits;
        int zoomedIn; // the level after Zoom-In
    };
    const Case cases[] = {
        {"below the levels", "2", "5", "3", QSize(8, 5), 4},
        {"above the levels", "40", "119", "79", QSize(95, 63), 32},
        {"zoom 0 without a size", "0", nullptr, nullptr, QSize(8, 5), 4},
        {"negative", "-7", "-26", "-17", QSize(8, 5), 4},
        {"a million", "1000000", "1000000", "1000000", QSize(95, 63), 32},
    };
    const QRect places[] = {QRect(10, 10, 200, 140), QRect(220, 10, 200, 140), QRect(10, 160, 200, 140)};
    // A null value leaves the attribute out altogether.
    auto attribute = [](const char* name, const char* value) {
        return value ? std::string(" ") + name + "=\"" + value + "\"" : std::string();
    };
    for (const Case& c : cases) {
        for (const bool design : {false, true}) {
            // The count per row is tried both absent and as 0.
            for (const char* perRow : {static_cast<const char*>(nullptr), "0"}) {
                SCOPED_TRACE(std::string(c.what) + (design ? ", design mode" : "") +
                             (perRow ? ", a count of 0" : ", no count"));
                std::string layout = "<param_view design_mode=\"" + std::string(design ? "1" : "0") + "\"" +
                                     attribute("zoom_level", c.zoom) + attribute("gauge_size_x", c.width) +
                                     attribute("gauge_size_y", c.height) + attribute("gauges_per_row", perRow) + ">";
                for (const QRect& place : places) {
                    layout += GaugeElement("CKnobView", 1, 1, kRpm,
                                           "left=\"" + std::to_string(place.left()) + "\" right=\"" +
                                               std::to_string(place.left() + place.width()) + "\" top=\"" +
                                               std::to_string(place.top()) + "\" bottom=\"" +
                                               std::to_string(place.top() + place.height()) + "\"");
                }
                m_panel = Restore(layout + "</param_view>");
                // Pending events run before anything is measured.
                QCoreApplication::processEvents();
                ASSERT_EQ(m_panel->GetGaugeCount(), 3);

                CXmlDom dom;
                ASSERT_TRUE(dom.SetXml(Written()));
                const TiXmlElement* written = dom.RootElement();
                EXPECT_EQ(GetAttributeInt(written, "design_mode"), design ? 1 : 0);
                // The stored zoom and sizes are written back as read, even out of range: zoom -7
                // stays -7, and an absent size is written as 0.
                EXPECT_EQ(GetAttributeInt(written, "zoom_level"), std::atoi(c.zoom));
                EXPECT_EQ(GetAttributeInt(written, "gauge_size_x"), c.width ? std::atoi(c.width) : 0);
                EXPECT_EQ(GetAttributeInt(written, "gauge_size_y"), c.height ? std::atoi(c.height) : 0);
                // The count written is the one the panel shows, not the absent or 0 it read.
                EXPECT_EQ(GetAttributeInt(written, "gauges_per_row"), m_panel->GetGaugesPerRow()) << "the count shown";

                const QSize base = m_panel->GetGrid().GetBaseUnits();
                // The drawn pixel size is the clamped units times the grid's base units.
                const QSize drawn(c.drawnUnits.width() * base.width(), c.drawnUnits.height() * base.height());
                for (int index = 0; index < 3; ++index) {
                    // Gauge geometry is in viewport coordinates; adding the scroll position gives
                    // the place on the page.
                    const QRect rect = m_panel->GetGauge(index)->geometry().translated(m_panel->GetScrollPosition());
                    if (design) {
                        EXPECT_EQ(rect, places[index]) << "in a place of its own";
                        continue;
                    }
                    EXPECT_EQ(rect.size(), drawn) << index;
                    EXPECT_GE(rect.left(), 0) << index;
                    EXPECT_LE(rect.right(), m_panel->viewport()->width()) << index << " within the page's width";
                }
                if (design) {
                    // In design mode the case ends here, without zooming.
                    m_view.DeleteActiveTab();
                    continue;
                }

                // Zooming replaces the stored values with the zoom's own. From below the levels
                // the next level is 4, giving 11 by 7; from above them, 32 stays, giving 95 by 63.
                m_restored->GetParamToolsView()->RunCommand(ID_ZOOM_IN);
                ASSERT_TRUE(dom.SetXml(Written()));
                written = dom.RootElement();
                EXPECT_EQ(GetAttributeInt(written, "zoom_level"), c.zoomedIn) << "zoomed";
                EXPECT_EQ(GetAttributeInt(written, "gauge_size_x"), 3 * c.zoomedIn - 1) << "the zoom's size";
                EXPECT_EQ(GetAttributeInt(written, "gauge_size_y"), 2 * c.zoomedIn - 1) << "the zoom's size";
                m_view.DeleteActiveTab();
            }
        }
    }
}

TEST_F(GaugeViewTest, HostileLayoutsAreClampedOrSkipped)
{
    // 300 gauges against the panel's cap; the log must report 300 − 256 = 44 left out.
    std::string many = "<param_view gauges_per_row=\"5\">";
    for (int index = 0; index < 300; ++index)
        many += GaugeElement("CButtonView", 0, 1, kRpm);
    many += "</param_view>";
    // Zooms are clamped to 3 through 32, and a value that does not parse gives 3. Sizes of 0 or
    // less fall back to the zoom's own, 29 by 19 at zoom 10, and oversized ones stop at 95 by 63.
    // A count per row that is negative or huge does not disturb the zoom.
    struct Case
    {
        const char* what;
        std::string layout;
        int gauges;
        int zoom;
        QSize units; // empty when the zoom gives them
        // -1 when no gauge is expected, so the style and fill are not checked.
        int firstStyle;
        int firstFill;
    };
    const std::string rpm = GaugeElement("CKnobView", 1, 1, kRpm);
    // Unknown, non-gauge and empty classes, a gauge without a gauge_view or param, a pid that is
    // not a number, and elements not named gauge are all skipped. Style 0 with fill 9 reads as
    // style 1 and fill 1, and thermometer style 5 with fill -4 as style 2 and fill 1.
    const Case cases[] = {
        {"a zoom above 32", "<param_view zoom_level=\"1000\">" + rpm + "</param_view>", 1, 32, QSize(), 1, 1},
        {"a zoom below 3", "<param_view zoom_level=\"-5\">" + rpm + "</param_view>", 1, 3, QSize(), 1, 1},
        {"no zoom", "<param_view zoom_level=\"abc\">" + rpm + "</param_view>", 1, 3, QSize(), 1, 1},
        {"sizes of 0 and less",
         "<param_view zoom_level=\"10\" gauge_size_x=\"0\" gauge_size_y=\"-7\">" + rpm + "</param_view>", 1, 10,
         QSize(29, 19), 1, 1},
        {"huge sizes", "<param_view gauge_size_x=\"99999999\" gauge_size_y=\"2147483647\">" + rpm + "</param_view>", 1,
         3, QSize(95, 63), 1, 1},
        {"a negative count per row", "<param_view zoom_level=\"12\" gauges_per_row=\"-3\">" + rpm + "</param_view>", 1,
         12, QSize(), 1, 1},
        {"a huge count per row", "<param_view gauges_per_row=\"2147483647\">" + rpm + "</param_view>", 1, 3, QSize(), 1,
         1},
        {"unknown and non-gauge classes",
         "<param_view zoom_level=\"9\">" + GaugeElement("CEvilView", 1, 1, kRpm) +
             GaugeElement("CParamChartView", 1, 1, kRpm) + GaugeElement("", 1, 1, kRpm) + "</param_view>",
         0, 9, QSize(), -1, -1},
        {"the placeholder's style 0 and a fill out of range",
         "<param_view zoom_level=\"9\">" + GaugeElement("CKnobView", 0, 9, kRpm) + "</param_view>", 1, 9, QSize(), 1,
         1},
        {"a thermometer style the kind lacks",
         "<param_view zoom_level=\"9\">" + GaugeElement("CThermometerView", 5, -4, kRpm) + "</param_view>", 1, 9,
         QSize(), 2, 1},
        {"no gauge_view, no param, a broken param",
         "<param_view zoom_level=\"9\"><gauge class=\"CKnobView\" /><gauge class=\"CKnobView\"><gauge_view "
         "style=\"1\" fill=\"1\" /></gauge><gauge class=\"CKnobView\"><gauge_view><param pid_address=\"x\" />"
         "</gauge_view></gauge><other class=\"CKnobView\" /></param_view>",
         0, 9, QSize(), -1, -1},
        {"a gauge among other elements",
         "<param_view zoom_level=\"9\"><gauge class=\"CKnobView\" />" + rpm + "<junk />" + rpm + "</param_view>", 2, 9,
         QSize(), 1, 1},
        {"more gauges than a panel holds", many, CParamGaugeView::kMaxGauges, 3, QSize(), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Collects log lines while it lives, for the capped case below.
        CapturedLog events;
        CParamGaugeView* panel = Restore(c.layout);
        EXPECT_EQ(panel->GetGaugeCount(), c.gauges);
        // The capped case checks the log message instead of the zoom.
        if (c.what != std::string("more gauges than a panel holds")) {
            EXPECT_EQ(panel->GetZoomLevel(), c.zoom);
        } else {
            EXPECT_EQ(events.CountContaining("A gauge tab holds 256 gauges: 44 more of its layout were left out."), 1u);
        }
        if (!c.units.isEmpty()) {
            EXPECT_EQ(panel->GetGrid().GetGaugeUnits(), c.units);
        }
        if (c.firstStyle >= 0 && panel->GetGaugeCount() > 0) {
            EXPECT_EQ(panel->GetGauge(0)->GetStyle(), c.firstStyle);
            EXPECT_EQ(panel->GetGauge(0)->GetFill(), c.firstFill);
        }
        // Hit tests across and beyond the panel, x from -10 to 863 in steps of 97; the results are
        // not checked, the calls must only return.
        for (int x = -10; x < 900; x += 97)
            panel->GetGaugeFromPoint(QPoint(x, x / 2));
        // Whatever was read, the panel must still write a layout.
        const std::unique_ptr<TiXmlElement> written(panel->WriteAsXml());
        EXPECT_NE(written, nullptr);
        m_view.DeleteActiveTab();
    }

    // Rectangles of design mode from far outside the panel come within it.
    CParamGaugeView* design = Restore(
        "<param_view design_mode=\"1\">" +
        GaugeElement("CKnobView", 1, 1, kRpm,
                     "left=\"-1000000000\" right=\"1000000000\" top=\"2147483647\" bottom=\"-2147483648\"") +
        GaugeElement("CKnobView", 1, 1, kRpm, "left=\"5\" right=\"5\" top=\"5\" bottom=\"5\"") + "</param_view>");
    ASSERT_EQ(design->GetGaugeCount(), 2);
    const QRect huge = design->GetGauge(0)->geometry().translated(design->GetScrollPosition());
    // The huge rectangle is cut to the largest gauge extent and placed within the panel's extent.
    EXPECT_EQ(huge.size(), QSize(CGaugeGrid::kMaxGaugeExtent, CGaugeGrid::kMaxGaugeExtent));
    EXPECT_GE(huge.left(), 0);
    EXPECT_LE(huge.right(), CGaugeGrid::kMaxPanelExtent);
    // An empty rectangle still gives a gauge of 1 by 1.
    EXPECT_EQ(design->GetGauge(1)->geometry().size(), QSize(1, 1));
}
