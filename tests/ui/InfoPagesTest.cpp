/*
 * Checks the HTML info pages and the state that drives them: CInfoPage::ReplaceElement filling a
 * slot by id or name, each bundled page loading with the slots callers write through, and
 * CInfoPageState with CWebView choosing the shown page by priority. Callers request pages and
 * write fields on the state, but the view picks them up only when ApplyInfoPageFields runs, so
 * most tests pair a state call with an apply before reading the shown text. Further tests cover
 * writes from a worker thread, a view built after the state changed, a dashboard's Info tab coming
 * forward, and a dialog closed by a page link.
 */
#include "TestSupport.h"
#include "ViewTestSupport.h"
#include "util/TextHelpers.h"
#include "views/chart/ParamChartView.h"
#include "views/pages/InfoPage.h"
#include "views/pages/InfoPageState.h"
#include "views/pages/WebDialog.h"
#include "views/pages/WebView.h"

#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

// The text a view shows, without its markup.
std::string Shown(const CWebView& view)
{
    // toPlainText drops the markup and decodes entities, so checks match what a reader sees, e.g.
    // "&lt;" reads as "<".
    return view.toPlainText().toStdString();
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(InfoPage, FillsTheSlotOfAnIdOrNameAndLeavesOtherPagesText)
{
    // found is the expected return of ReplaceElement and result the expected HTML after the call.
    struct Case
    {
        const char* html;
        const char* id;
        const char* text;
        bool found;
        const char* result;
    };
    // The cases pin the matching rules: tag and attribute names match in any case, a longer id
    // such as ERRORS does not match ERROR, a '.' in an id is not a wildcard, the slot's whole old
    // content is replaced, and HTML without the slot is left untouched with false returned.
    const Case cases[] = {
        {"<p><span id=\"STATUS\">&nbsp;</span></p>", "STATUS", "Ready", true,
         "<p><span id=\"STATUS\">Ready</span></p>"},
        {"<a name=\"close\" href=\"#close\">Close</a>", "close", "Shut", true,
         "<a name=\"close\" href=\"#close\">Shut</a>"},
        {"<SPAN ID=\"ERROR\">x</SPAN>", "ERROR", "&nbsp;", true, "<SPAN ID=\"ERROR\">&nbsp;</SPAN>"},
        {"<span id=\"ERRORS\">x</span>", "ERROR", "y", false, "<span id=\"ERRORS\">x</span>"}, // another id
        {"<p>no slot</p>", "VIN", "1FA", false, "<p>no slot</p>"},
        {"<span id=\"A.B\">x</span><span id=\"AxB\">y</span>", "A.B", "z", true,
         "<span id=\"A.B\">z</span><span id=\"AxB\">y</span>"}, // an id is matched literally
    };
    for (const Case& c : cases) {
        QString html = QString::fromLatin1(c.html);
        // ReplaceElement edits html in place; streaming the input names the failing case.
        EXPECT_EQ(CInfoPage::ReplaceElement(html, QString::fromLatin1(c.id), QString::fromLatin1(c.text)), c.found)
            << c.html;
        EXPECT_EQ(html.toStdString(), c.result);
    }
}

TEST(InfoPage, EveryPageLoadsAndHasTheSlotsThePagesAreWrittenThrough)
{
    struct Case
    {
        const char* page;
        std::vector<const char*> ids;
    };
    // Each page lists the ids the program writes into it; an empty list only checks that the page
    // loads.
    const Case cases[] = {
        {"WELCOME.HTM", {"STATUS", "ERROR", "DATA_PATH"}},
        {"GET_INFO.HTM", {"VIN", "DESCRIPTION", "BUS_TYPE", "STATUS", "ERROR"}},
        {"CONNECTED.HTM", {"VIN", "DESCRIPTION", "BUS_TYPE", "STATUS", "ERROR", "DATA_PATH"}},
        {"CONNECTED_LEGACY.HTM", {"VIN", "DESCRIPTION", "BUS_TYPE", "STATUS", "ERROR", "DATA_PATH"}},
        {"NO_VIN.HTM", {"BUS_TYPE", "STATUS", "ERROR", "DATA_PATH"}},
        {"LIVE_DATA.HTM", {"STATUS", "ERROR"}},
        {"LIVE_DATA_FAIL.HTM", {"ERROR"}},
        {"PLAY_BACK.HTM", {"STATUS", "ERROR"}},
        {"DISCONNECTED.HTM", {}},
        {"CONN_ERROR.HTM", {}},
        {"CONN_WARNING.HTM", {}},
        {"CRITICAL_FAILURE.HTM", {"FAILURE1", "FAILURE2", "FAILURE3"}},
        {"SUPPORTED.HTM", {"close"}},
    };
    for (const Case& c : cases) {
        CInfoPage page;
        ASSERT_TRUE(page.Load(QString::fromLatin1(c.page))) << c.page;
        for (const char* id : c.ids) {
            // The HTML is fetched afresh for each id, so every id is checked against the
            // unmodified page and one replacement cannot hide or create another slot.
            QString html = page.GetHtml();
            EXPECT_TRUE(CInfoPage::ReplaceElement(html, QString::fromLatin1(id), QStringLiteral("x")))
                << c.page << " " << id;
        }
    }
    CInfoPage page;
    // A relative path leading out of the pages and a name that is no page both make Load return
    // false.
    EXPECT_FALSE(page.Load(QStringLiteral("../velmora.svg")));
    EXPECT_FALSE(page.Load(QStringLiteral("NONE.HTM")));
}

// A page state of the test's own with its view.
class InfoPagesTest : public testing::Test
{
protected:
    // ShowInfoPage only records the request on the state; the view switches page at
    // ApplyInfoPageFields.
    void ShowAndApply(const char* page, int priority)
    {
        m_state.ShowInfoPage(page, priority);
        m_view->ApplyInfoPageFields();
    }

    CInfoPageState m_state;
    // Members are built in declaration order, so m_state exists before the view that takes it and
    // is destroyed after it.
    std::unique_ptr<CWebView> m_view = std::make_unique<CWebView>(m_state);
};

TEST_F(InfoPagesTest, APageOfLowerPriorityThanTheLastWaitsForTheReset)
{
    // A null page means the step calls ResetInfoPagePriority; shown and lastPriority are expected
    // after the step.
    struct Step
    {
        const char* page; // none: reset the priority to 5
        int priority;
        const char* shown;
        int lastPriority;
    };
    // A request wins when its priority is at least the last one: DISCONNECTED at 10 blocks WELCOME
    // at 5 and CONN_ERROR at 7 until the reset lowers the last priority to 5, which keeps the page
    // but lets WELCOME at 5 through.
    const Step steps[] = {
        {"WELCOME.HTM", 5, "WELCOME.HTM", 5}, // the first page stays, only the priority is set
        {"GET_INFO.HTM", 5, "GET_INFO.HTM", 5},
        {"DISCONNECTED.HTM", 10, "DISCONNECTED.HTM", 10},
        {"WELCOME.HTM", 5, "DISCONNECTED.HTM", 10}, // waits for the reset
        {"CONN_ERROR.HTM", 7, "DISCONNECTED.HTM", 10},
        {nullptr, 5, "DISCONNECTED.HTM", 5},
        {"WELCOME.HTM", 5, "WELCOME.HTM", 5},
        {"CONN_ERROR.HTM", 7, "CONN_ERROR.HTM", 7},
        {"CONN_ERROR.HTM", 9, "CONN_ERROR.HTM", 9}, // the same page sets the priority anew
        {"CONNECTED.HTM", 8, "CONN_ERROR.HTM", 9},
        {"CONNECTED.HTM", 9, "CONNECTED.HTM", 9}, // equal priority is enough
    };
    // Before any request the view is on WELCOME.HTM and the last priority is 0.
    EXPECT_EQ(m_view->GetPageName(), QStringLiteral("WELCOME.HTM")) << "shown without being asked for";
    EXPECT_EQ(m_state.GetLastPriority(), 0);
    int index = 0;
    for (const Step& step : steps) {
        if (step.page)
            ShowAndApply(step.page, step.priority);
        else
            m_state.ResetInfoPagePriority();
        // The extra apply also covers the reset steps, which touch only the state.
        m_view->ApplyInfoPageFields();
        EXPECT_EQ(m_view->GetPageName().toStdString(), step.shown) << "step " << index;
        EXPECT_EQ(m_state.GetLastPriority(), step.lastPriority) << "step " << index;
        ++index;
    }
}

TEST_F(InfoPagesTest, FieldsAreKeptForEveryLaterPageThatHasTheirSlot)
{
    ShowAndApply("LIVE_DATA.HTM", 5);
    m_state.SetInfoPageField("STATUS", "Ready to collect Live Data.");
    // Fields are stored on the state even for slots the current page lacks, so a later page with
    // the slot shows them.
    m_state.SetInfoPageField("VIN", "1FAFP4041WF100001"); // a slot this page lacks
    EXPECT_FALSE(Contains(Shown(*m_view), "Ready to collect")) << "the caller never writes the page itself";
    m_view->ApplyInfoPageFields();
    EXPECT_TRUE(Contains(Shown(*m_view), "Ready to collect Live Data."));
    EXPECT_FALSE(Contains(Shown(*m_view), "1FAFP4041WF100001"));

    ShowAndApply("CONNECTED.HTM", 5);
    EXPECT_TRUE(Contains(Shown(*m_view), "Ready to collect Live Data."));
    EXPECT_TRUE(Contains(Shown(*m_view), "1FAFP4041WF100001"));
    // Writing "&nbsp;" blanks the slot, removing the old text.
    m_state.SetInfoPageField("STATUS", "&nbsp;");
    m_view->ApplyInfoPageFields();
    EXPECT_FALSE(Contains(Shown(*m_view), "Ready to collect"));
}

TEST_F(InfoPagesTest, WithoutAViewCallsDoNothingAndANewViewShowsTheLastPageWithItsFields)
{
    ShowAndApply("CONNECTED.HTM", 6);
    m_state.SetInfoPageField("DESCRIPTION", "2004 Coupe");
    m_view.reset();

    // With no view these calls leave the current page, the priority and the stored fields
    // unchanged.
    m_state.ShowInfoPage("CONN_ERROR.HTM", 9);
    m_state.SetInfoPageField("STATUS", "lost");
    EXPECT_EQ(m_state.GetCurrentPage(), "CONNECTED.HTM");
    EXPECT_EQ(m_state.GetLastPriority(), 6);
    EXPECT_EQ(m_state.GetFields().count("STATUS"), 0u);

    // A new view takes the state's current page and stored fields when it is made, with no apply.
    m_view = std::make_unique<CWebView>(m_state);
    EXPECT_EQ(m_view->GetPageName(), QStringLiteral("CONNECTED.HTM"));
    EXPECT_TRUE(Contains(Shown(*m_view), "2004 Coupe"));
}

TEST_F(InfoPagesTest, TheDataFolderShowsAsTextWhateverItsName)
{
    ScopedTempDir documents;
    // The folder name holds HTML-special characters; DATA_PATH is expected escaped in the state so
    // the page shows it literally instead of parsing it as markup.
    const std::string folder = documents.Path() + "/a<b>&c";
    std::filesystem::create_directories(folder);
    ScopedEnv documentsDir("XDG_DOCUMENTS_DIR", folder);
    // The view is rebuilt after the variable is set because DATA_PATH is expected to be filled
    // when a view is made.
    m_view.reset();
    m_view = std::make_unique<CWebView>(m_state);
    const std::string path = m_state.GetFields()["DATA_PATH"];
    EXPECT_TRUE(Contains(path, "a&lt;b&gt;&amp;c")) << path;
    EXPECT_TRUE(Contains(Shown(*m_view), "a<b>&c")) << Shown(*m_view);
}

TEST_F(InfoPagesTest, FieldsWrittenFromAWorkerWhileTheUiSwitchesPagesAllArrive)
{
    // The worker writes 2000 field pairs and every 100 writes requests LIVE_DATA (at multiples of
    // 200) or GET_INFO, while this thread cycles three pages and applies; CONNECTED has both
    // slots, so "1999" must show, meaning no write was lost or overtaken by an older value.
    const int kWrites = 2000;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kWrites; ++i) {
            m_state.SetInfoPageField("STATUS", "status " + std::to_string(i));
            m_state.SetInfoPageField("ERROR", "error " + std::to_string(i));
            if (i % 100 == 0)
                m_state.ShowInfoPage(i % 200 == 0 ? "LIVE_DATA.HTM" : "GET_INFO.HTM", 5);
        }
        done = true;
    });
    const char* const pages[] = {"CONNECTED.HTM", "PLAY_BACK.HTM", "WELCOME.HTM"};
    for (int round = 0; !done; ++round) {
        m_state.ShowInfoPage(pages[round % 3], 5);
        m_view->ApplyInfoPageFields();
    }
    worker.join();
    ShowAndApply("CONNECTED.HTM", 5);
    const std::string last = std::to_string(kWrites - 1);
    EXPECT_TRUE(Contains(Shown(*m_view), "status " + last)) << Shown(*m_view);
    EXPECT_TRUE(Contains(Shown(*m_view), "error " + last));
}

TEST_F(InfoPagesTest, AWriteFromAnotherThreadReachesThePageThroughTheEventLoop)
{
    ShowAndApply("LIVE_DATA.HTM", 5);
    std::thread worker([this] { m_state.SetInfoPageField("STATUS", "Ready to collect Live Data."); });
    // Joining first guarantees the write, and the wake it queues, exist before events are
    // processed.
    worker.join();
    QCoreApplication::processEvents(); // the queued wake, not the 250 ms timer
    EXPECT_TRUE(Contains(Shown(*m_view), "Ready to collect Live Data."));
}

// The "Info" tab of a document's dashboard container, on the program's own page state.
class InfoTabTest : public ViewTest
{
protected:
    // The program-wide state is reset before and after each test so pages, priorities and
    // activation requests do not leak between tests.
    InfoTabTest() { GetInfoPageState().Reset(); }
    ~InfoTabTest() override { GetInfoPageState().Reset(); }

    // qobject_cast yields null when no tab view is found or the found one is not a CWebView.
    CWebView* InfoView() const { return qobject_cast<CWebView*>(m_view.FindTabView(CWebView::staticMetaObject)); }
};

TEST_F(InfoTabTest, AnActivatingFieldBringsTheInfoTabToTheFrontAtTheNextWrite)
{
    m_document.ShowInfoTab();
    ASSERT_NE(InfoView(), nullptr);
    EXPECT_EQ(m_view.GetTabStrip()->currentWidget(), InfoView()) << "the first page brings its tab to the front";
    AddEngineLog();
    // Adding the chart tab puts it in front, so the Info tab is no longer current.
    ASSERT_NE(m_view.AddViewTab(&CParamChartView::staticMetaObject), nullptr);
    InfoView()->ApplyInfoPageFields();
    EXPECT_NE(m_view.GetTabStrip()->currentWidget(), InfoView()) << "a field without activate leaves the tabs";

    // The third argument marks the field as activating; the tab comes forward only at the next
    // apply.
    GetInfoPageState().SetInfoPageField("STATUS", "Opening File", true);
    EXPECT_NE(m_view.GetTabStrip()->currentWidget(), InfoView());
    InfoView()->ApplyInfoPageFields();
    EXPECT_EQ(m_view.GetTabStrip()->currentWidget(), InfoView());

    m_view.GetTabStrip()->setCurrentIndex(1);
    GetInfoPageState().RequestInfoTabActivation();
    // Clearing the request before any apply cancels it.
    GetInfoPageState().ClearInfoTabActivation();
    InfoView()->ApplyInfoPageFields();
    EXPECT_NE(m_view.GetTabStrip()->currentWidget(), InfoView()) << "a cleared request brings nothing forward";
}

TEST(WebDialog, ShowsThePageUnderItsTitleAndItsCloseLinkEndsIt)
{
    CWebDialog dialog(QStringLiteral("SUPPORTED.HTM"));
    // The window title and text are checked against the loaded page.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Supported Vehicles and Tools"));
    EXPECT_TRUE(dialog.GetBrowser()->toPlainText().contains(QStringLiteral("Ravlin")));
    dialog.show();
    // Emitting anchorClicked with "#close" stands for a click on the page's close link, which must
    // accept the dialog.
    emit dialog.GetBrowser()->anchorClicked(QUrl(QStringLiteral("#close")));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
