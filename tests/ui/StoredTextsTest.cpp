// The texts of logs and dashboards as their files hold them: captions, names, units and state
// texts in UTF-8 or ISO-8859-1 are shown as such, come back byte for byte unless the user edits
// them, and an edited one is stored in the encoding it was read in.
#include "ViewTestSupport.h"
#include "app/DashboardFolder.h"
#include "app/FrameCommands.h"
#include "app/SettingsStore.h"
#include "data/LogTestSupport.h"
#include "data/PidRecord.h"
#include "dialogs/OnOffGroup.h"
#include "dialogs/PidBoolPropsDlg.h"
#include "frame/LayoutComboBox.h"
#include "util/SecureFile.h"
#include "views/StoredText.h"
#include "views/chart/ChartLegendItem.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/ButtonView.h"
#include "views/gauges/ControlGaugeView.h"
#include "views/gauges/KnobView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tree/ParamTreeItem.h"
#include "views/tree/ParamTreeView.h"
#include "xml/XmlDom.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <tinyxml.h>

#include <algorithm>
#include <fstream>

namespace {

// A text's bytes, how it shows and whether it is kept in ISO-8859-1 (else UTF-8).
struct TextCase
{
    const char* what;
    std::string stored;
    QString shown;
    bool latin1;
};

const TextCase kTextCases[] = {
    {"ASCII", "Boost", QStringLiteral("Boost"), false},
    {"UTF-8", "Temp\xc3\xa9rature", QStringLiteral(u"Température"), false},
    {"ISO-8859-1", "Temp\xe9rature", QStringLiteral(u"Température"), true},
    {"ISO-8859-1 before the quote", "Caf\xe9", QStringLiteral(u"Café"), true},
    {"UTF-8 with a byte that is none", "Temp\xc3\xa9rature \xe9t\xe9", QStringLiteral(u"TempÃ©rature été"), true},
    {"UTF-8 cut short", "Caf\xc3", QStringLiteral(u"CafÃ"), true},
    {"no-break space, ISO-8859-1", "100\xa0km", QStringLiteral(u"100\u00a0km"), true},
    {"no-break space, UTF-8", "100\xc2\xa0km", QStringLiteral(u"100\u00a0km"), false},
};

// What an "é" typed behind the text adds to its bytes.
std::string AddedAcute(const TextCase& c)
{
    return c.stored + (c.latin1 ? "\xe9" : "\xc3\xa9");
}

std::string LayoutWithCaption(const std::string& caption, const std::string& declaration = std::string())
{
    return declaration + "<log_layout version=\"1.0\"><tab_view selected=\"1\" caption=\"" + caption +
           "\" param_view_class=\"CParamChartView\" /></log_layout>";
}

std::string Quoted(const std::string& caption)
{
    return "caption=\"" + caption + "\"";
}

// The dashboard tabs' texts as the tab strip shows them.
QStringList DashboardTabs(const CParamsView& view)
{
    QStringList texts;
    for (int index = 0; index < view.GetTabCount(); ++index) {
        if (view.GetTabItemTabView(index))
            texts << view.GetTabStrip()->tabText(index);
    }
    return texts;
}

// A document with the engine log, its Info tab and the dashboard box on a documents folder of
// its own.
class StoredTextsTest : public ViewTest
{
protected:
    StoredTextsTest()
    {
        AddEngineLog();
        m_document.SetDataSource(CVelmoraDoc::SourceLogFile);
        m_document.SetDashboardList(&m_box);
        m_document.ShowInfoTab();
        m_dashboards = CDashboardFolder::Prepare();
        m_box.FillList();
    }
    ~StoredTextsTest() override { m_document.SetDashboardList(nullptr); }

    QStringList Tabs() const { return DashboardTabs(m_view); }

    // The dashboard on screen saved as a new one of that name; its bytes.
    std::string SaveDashboard(const std::string& name)
    {
        m_box.SelectNewDashboard();
        m_prompts.fileAnswer = QString::fromStdString(m_dashboards + name);
        m_document.OnCommand(ID_DASHBOARD_SAVE);
        return ReadFileBytes(m_dashboards + name);
    }

    ScopedTempDir m_documents;
    ScopedEnv m_documentsEnv{"XDG_DOCUMENTS_DIR", m_documents.Path()};
    CLayoutComboBox m_box;
    std::string m_dashboards;
};

// Answers the input dialogs that open, one text after the other, and keeps the text each one
// offered.
class InputAnswers
{
public:
    explicit InputAnswers(QStringList answers) : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            offered << dialog->textValue();
            if (m_answers.isEmpty()) {
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
                return;
            }
            dialog->setTextValue(m_answers.takeFirst());
            QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
        });
        m_timer.start(5);
    }

    QStringList offered;

private:
    QStringList m_answers;
    QPointer<QInputDialog> m_last;
    QTimer m_timer;
};

// A document on the test parameter database with a drive of two channels, saved as a log and
// opened again.
class LogLayoutTest : public LogDatabaseTest
{
protected:
    LogLayoutTest()
        : m_settings(QString::fromStdString(m_folder.Path() + "/Velmora.conf"))
        , m_document(m_settings, m_prompts)
    {
        m_document.SetParamsView(&m_view);
        m_document.GetOptions().showNotesOnClose = false;
        AddDrive(m_document.GetLogData());
    }
    ~LogLayoutTest() override { m_document.SetParamsView(nullptr); }

    QStringList Tabs() const { return DashboardTabs(m_view); }

    std::string Path(const std::string& name) const { return m_folder.Path() + "/" + name; }

    // The document saved as a log of that name; the text of the log document.
    std::string SaveLog(const std::string& name)
    {
        m_prompts.fileAnswer = QString::fromStdString(Path(name));
        EXPECT_TRUE(m_document.OnFileSaveAs()) << name;
        CSecureFile saved;
        EXPECT_TRUE(saved.LoadData(Path(name))) << name;
        return std::string(saved.GetData(), static_cast<size_t>(saved.GetSize()));
    }

    ScopedTempDir m_folder;
    CSettingsStore m_settings;
    RecordingPrompts m_prompts;
    CVelmoraDoc m_document;
    CParamsView m_view;
};

} // namespace

TEST(StoredText, BytesShowAsUtf8ElseAsIso88591AndKeepTheirEncoding)
{
    for (const TextCase& c : kTextCases) {
        const CStoredText text(c.stored);
        EXPECT_EQ(text.GetText(), c.shown) << c.what;
        EXPECT_EQ(CStoredText::Decode(c.stored), c.shown) << c.what;
        EXPECT_EQ(text.GetEncoding() == CStoredText::Encoding::Latin1, c.latin1) << c.what;
        EXPECT_EQ(text.WithText(c.shown).GetStored(), c.stored) << c.what;
        const CStoredText edited = text.WithText(c.shown + QStringLiteral(u"é"));
        EXPECT_EQ(edited.GetStored(), AddedAcute(c)) << c.what;
        EXPECT_EQ(edited.GetEncoding(), text.GetEncoding()) << c.what << ": an edit keeps the encoding";
        EXPECT_EQ(text.FindUnstorable(QStringLiteral(u"ab€")), c.latin1 ? 2 : -1) << c.what;
    }
}

// A text longer than a view shows is cut to its first characters, whatever encoding and
// however many bytes or UTF-16 halves the character at the bound takes; the whole text decides
// the encoding.
TEST(StoredText, AShownTextIsCutBetweenTwoCharacters)
{
    const int bound = CStoredText::kMaxShownChars;
    const std::string allButOne(bound - 1, 'a');
    const struct
    {
        const char* what;
        std::string stored;
        int shownChars;
    } cases[] = {
        {"short", "Boost", 5},
        {"ASCII", std::string(bound + 40, 'a'), bound},
        {"UTF-8 of two bytes", allButOne + Repeated("\xc3\xa9", 40), bound},
        {"UTF-8 of three bytes", allButOne + Repeated("\xe2\x82\xac", 40), bound},
        {"UTF-8 of four bytes, two UTF-16 halves", allButOne + Repeated("\xf0\x9f\x98\x80", 40), bound},
        {"ISO-8859-1", allButOne + Repeated("\xe9", 40), bound},
        {"as many two-byte letters as the bound", Repeated("\xc3\xa9", bound), bound},
        {"UTF-8 but for a byte past the bound", Repeated("\xc3\xa9", 100) + std::string(100, 'a') + "\xff", bound},
    };
    for (const auto& c : cases) {
        const QString whole = CStoredText::Decode(c.stored);
        const QVector<uint> characters = whole.toUcs4();
        const QString first = QString::fromUcs4(characters.constData(), std::min(characters.size(), bound));
        EXPECT_EQ(first.toUcs4().size(), c.shownChars) << c.what;
        EXPECT_EQ(CStoredText::DecodeShown(c.stored), first) << c.what;
        EXPECT_EQ(CStoredText::Shown(whole), first) << c.what;
    }
}

// The chart's legend cuts a name of 24 characters or more to 25 and marks it: a character of
// two UTF-16 halves at the cut stays whole.
TEST(ChartLegend, ALongNameIsCutBetweenTwoCharacters)
{
    const QString halves = QString::fromUtf8("\xf0\x9f\x98\x80");
    EXPECT_EQ(CChartLegendItem::ShortenLabel(QString(24, 'L') + halves + QStringLiteral("tail")),
              QString(24, 'L') + halves + QStringLiteral("..."));
    EXPECT_EQ(CChartLegendItem::ShortenLabel(QString(23, 'L')), QString(23, 'L'));
}

// Opened from a dashboard file, a caption shows as its bytes read; saved, it is those bytes,
// and the saved file opens with it again. Renamed, it is stored in the encoding it was read in;
// a character that encoding cannot hold is refused and the caption stays.
TEST_F(StoredTextsTest, DashboardCaptionsComeBackAsTheirBytes)
{
    // Files written by hand or by other programs may declare UTF-8 whatever bytes they hold.
    for (const TextCase& c : kTextCases)
        for (const std::string declaration : {"", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"}) {
            SCOPED_TRACE(declaration);
            std::ofstream(m_dashboards + "in.dsh", std::ios::binary) << LayoutWithCaption(c.stored, declaration);
            ASSERT_TRUE(m_document.OpenLayoutFile(QString::fromStdString(m_dashboards + "in.dsh"))) << c.what;
            EXPECT_EQ(Tabs(), QStringList{c.shown}) << c.what;
            EXPECT_EQ(m_view.GetTabCaption(1), c.shown) << c.what;

            const std::string saved = SaveDashboard("out.dsh");
            EXPECT_NE(saved.find(Quoted(c.stored)), std::string::npos) << c.what << ": " << saved;
            ASSERT_TRUE(m_document.OpenLayoutFile(QString::fromStdString(m_dashboards + "out.dsh"))) << c.what << saved;
            EXPECT_EQ(Tabs(), QStringList{c.shown}) << c.what;

            EXPECT_EQ(m_view.SetTabCaption(1, c.shown + QStringLiteral(u"€")), !c.latin1) << c.what;
            if (c.latin1) {
                EXPECT_EQ(Tabs(), QStringList{c.shown}) << c.what << ": a refused caption changes nothing";
            }
            ASSERT_TRUE(m_view.SetTabCaption(1, c.shown + QStringLiteral(u"é"))) << c.what;
            EXPECT_NE(SaveDashboard("renamed.dsh").find(Quoted(AddedAcute(c))), std::string::npos) << c.what;
        }
}

namespace {

// The captions of the dashboard's tabs as a strict XML reader reads the file; false when it
// refuses the file.
bool StrictCaptions(const std::string& text, QStringList& captions)
{
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document)
        return false;
    for (xmlNodePtr tab = xmlDocGetRootElement(document)->children; tab; tab = tab->next) {
        if (tab->type != XML_ELEMENT_NODE)
            continue;
        xmlChar* caption = xmlGetProp(tab, reinterpret_cast<const xmlChar*>("caption"));
        captions << QString::fromUtf8(reinterpret_cast<const char*>(caption));
        xmlFree(caption);
    }
    xmlFreeDoc(document);
    return true;
}

// The dashboard tabs' captions, without the tab strip's doubled '&'.
QStringList DashboardCaptions(const CParamsView& view)
{
    QStringList captions;
    for (int index = 0; index < view.GetTabCount(); ++index) {
        if (view.GetTabItemTabView(index))
            captions << view.GetTabCaption(index);
    }
    return captions;
}

std::string LayoutWithCaptions(const std::vector<std::string>& captions, const std::string& declaration)
{
    std::string text = declaration + "<log_layout version=\"1.0\">";
    for (const std::string& caption : captions)
        text += "<tab_view caption=\"" + caption + "\" param_view_class=\"CParamChartView\" />";
    return text + "</log_layout>";
}

} // namespace

// A character reference in a caption is read as the character it names, whichever encoding the
// dashboard declares and whatever bytes it holds elsewhere; saved, the file reads the same to
// this program and to a strict XML reader, also where ISO-8859-1 and UTF-8 captions meet.
TEST_F(StoredTextsTest, CharacterReferencesComeBackAsTheCharactersTheyName)
{
    struct Case
    {
        const char* what;
        std::string caption;
        QString shown;
        bool strict; // whether a strict reader takes the saved file (XML 1.0 refuses U+0001)
    };
    const Case cases[] = {
        {"below 128", "A&#66;&#x43;", QStringLiteral("ABC"), true},
        {"128 to 255", "caf&#xE9;", QStringLiteral(u"café"), true},
        {"above 255", "euro&#x20AC;", QStringLiteral(u"euro€"), true},
        {"above 255 before a digit", "&#8364;5 bar", QStringLiteral(u"€5 bar"), true},
        {"above 0xFFFF", "&#x1F600;", QStringLiteral(u"\U0001F600"), true},
        {"a tab", "a&#9;b", QStringLiteral("a\tb"), true},
        {"a control character", "a&#x1;b", QStringLiteral("a") + QChar(1) + QStringLiteral("b"), false},
        {"U+0000 is left out", "nul&#0;x", QStringLiteral("nulx"), true},
        {"a named entity beside a byte above 127", "&amp;\xE9&#x20AC;", QStringLiteral(u"&é€"), true},
        {"a reference that spells one", "&amp;#x41;", QStringLiteral("&#x41;"), true},
    };
    const std::vector<std::string> declarations = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
                                                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"};
    for (const std::string& declaration : declarations) {
        for (const Case& c : cases) {
            // Beside the caption: one of each encoding, so that the saved file holds both.
            const std::vector<std::string> captions = {c.caption, "Temp\xc3\xa9rature", "Caf\xe9"};
            const QStringList shown = {c.shown, QStringLiteral(u"Température"), QStringLiteral(u"Café")};
            const std::string what = std::string(c.what) + ", " + declaration;
            std::ofstream(m_dashboards + "in.dsh", std::ios::binary) << LayoutWithCaptions(captions, declaration);
            ASSERT_TRUE(m_document.OpenLayoutFile(QString::fromStdString(m_dashboards + "in.dsh"))) << what;
            EXPECT_EQ(DashboardCaptions(m_view), shown) << what;

            const std::string saved = SaveDashboard("out.dsh");
            QStringList strict;
            EXPECT_EQ(StrictCaptions(saved, strict), c.strict) << what << saved;
            if (c.strict) {
                EXPECT_EQ(strict, shown) << what << saved;
            }
            ASSERT_TRUE(m_document.OpenLayoutFile(QString::fromStdString(m_dashboards + "out.dsh"))) << what << saved;
            EXPECT_EQ(DashboardCaptions(m_view), shown) << what << saved;
        }
    }
}

// A caption longer than a tab shows: the tab strip shows its first characters, while the tab
// keeps it whole, saves it whole and opens it whole again.
TEST_F(StoredTextsTest, ALongCaptionShowsItsBeginningAndIsSavedWhole)
{
    const int bound = CStoredText::kMaxShownChars;
    // The last character shown is one of two UTF-16 halves.
    const std::string caption =
        std::string(bound - 1, 'B') + "\xf0\x9f\x98\x80" + Repeated("Ladedruck \xc3\xa9 ", 20000);
    const QStringList shown{QString(bound - 1, 'B') + QString::fromUtf8("\xf0\x9f\x98\x80")};
    std::ofstream(m_dashboards + "long.dsh", std::ios::binary) << LayoutWithCaption(caption);
    ASSERT_TRUE(m_document.OpenLayoutFile(QString::fromStdString(m_dashboards + "long.dsh")));
    EXPECT_EQ(Tabs(), shown);
    EXPECT_EQ(m_view.GetTabCaption(1), CStoredText::Decode(caption));

    EXPECT_NE(SaveDashboard("out.dsh").find(Quoted(caption)), std::string::npos);
    ASSERT_TRUE(m_document.OpenLayoutFile(QString::fromStdString(m_dashboards + "out.dsh")));
    EXPECT_EQ(Tabs(), shown);
    EXPECT_EQ(m_view.GetTabCaption(1), CStoredText::Decode(caption));
}

// The same through the dashboard a log keeps: saved with the log, opened with it, saved
// unchanged and renamed.
TEST_F(LogLayoutTest, LogLayoutCaptionsComeBackAsTheirBytes)
{
    for (const TextCase& c : kTextCases) {
        m_view.RemoveParamTabs();
        const CXmlDom layout(LayoutWithCaption(c.stored));
        ASSERT_TRUE(m_view.ReadFromXml(layout.RootElement())) << c.what;
        EXPECT_NE(SaveLog("in.log").find(Quoted(c.stored)), std::string::npos) << c.what;

        ASSERT_TRUE(m_document.OpenDocumentFile(QString::fromStdString(Path("in.log")))) << c.what;
        EXPECT_EQ(Tabs(), QStringList{c.shown}) << c.what;
        EXPECT_NE(SaveLog("same.log").find(Quoted(c.stored)), std::string::npos) << c.what;

        const int tab = m_view.GetTabCount() - 1; // behind the Info tab
        ASSERT_TRUE(m_view.SetTabCaption(tab, c.shown + QStringLiteral(u"é"))) << c.what;
        EXPECT_NE(SaveLog("renamed.log").find(Quoted(AddedAcute(c))), std::string::npos) << c.what;
        ASSERT_TRUE(m_document.OpenDocumentFile(QString::fromStdString(Path("renamed.log")))) << c.what;
        EXPECT_EQ(Tabs(), QStringList{c.shown + QStringLiteral(u"é")}) << c.what;
    }
}

// The rename dialog refuses a caption the tab's encoding cannot hold with a message, and asks
// again with the text as typed.
TEST_F(StoredTextsTest, RenamingAskAgainAfterACharacterTheCaptionCannotHold)
{
    std::ofstream(m_dashboards + "in.dsh", std::ios::binary) << LayoutWithCaption("Caf\xe9");
    ASSERT_TRUE(m_document.OpenLayoutFile(QString::fromStdString(m_dashboards + "in.dsh")));
    InputAnswers answers({QStringLiteral(u"Café €"), QStringLiteral(u"Café au lait")});
    m_view.RenameTab(1);
    EXPECT_EQ(answers.offered, (QStringList{QStringLiteral(u"Café"), QStringLiteral(u"Café €")}));
    ASSERT_EQ(m_prompts.messages.size(), 1);
    EXPECT_TRUE(m_prompts.messages[0].contains(QStringLiteral(u"ISO-8859-1 (Latin-1), which cannot hold \"€\"")))
        << m_prompts.messages[0].toStdString();
    EXPECT_EQ(Tabs(), QStringList{QStringLiteral(u"Café au lait")});
    EXPECT_NE(SaveDashboard("out.dsh").find(Quoted("Caf\xe9 au lait")), std::string::npos);
}

// Names and units from a log or the parameter database show as their bytes read in the tree,
// the list, the chart's legend and the gauges; the CSV export writes their bytes.
TEST_F(StoredTextsTest, NamesAndUnitsShowInEveryViewAndExportAsTheirBytes)
{
    const uint32_t kLatin = 40;
    const uint32_t kUtf8 = 41;
    // A letter behind an escaped byte is escaped too ("\x43" is "C"), lest it count as a hex digit.
    AddRecord(kLatin, "Temp\xe9rature", "\xb0\x43");
    AddRecord(kUtf8, "D\xc3\xa9\x62it", "m\xc2\xb3/h");
    AddChannel(kLatin, {{0, 20}, {100, 21}});
    AddChannel(kUtf8, {{0, 5}, {100, 6}});
    const QString latinName = QStringLiteral(u"Température");
    const QString utf8Name = QStringLiteral(u"Débit");

    CParamTreeView tree;
    tree.SetParamsView(&m_view);
    m_document.SetParamTreeView(&tree);
    tree.UpdateParamsFromLogData();
    QStringList treeTexts;
    for (QTreeWidgetItemIterator item(&tree); *item; ++item)
        treeTexts << (*item)->text(0);
    EXPECT_TRUE(treeTexts.contains(latinName + QStringLiteral(u" (°C)"))) << treeTexts.join('|').toStdString();
    EXPECT_TRUE(treeTexts.contains(utf8Name + QStringLiteral(u" (m³/h)"))) << treeTexts.join('|').toStdString();

    CParamTabView* chartTab = m_view.AddViewTab(&CParamChartView::staticMetaObject);
    ASSERT_TRUE(chartTab->AddGauge(Address(kLatin).get()));
    ASSERT_TRUE(chartTab->AddGauge(Address(kUtf8).get()));
    const auto* chart = dynamic_cast<CParamChartView*>(chartTab->GetParamView());
    ASSERT_EQ(chart->GetLegend().GetRowCount(), 2);
    const QStringList legend = {chart->GetLegend().GetRowLabel(0), chart->GetLegend().GetRowLabel(1)};
    EXPECT_TRUE(legend.contains(latinName) && legend.contains(utf8Name)) << legend.join('|').toStdString();
    const CParamListView* list = chartTab->GetParamListView();
    const int latinRow = list->FindRow(*Address(kLatin));
    const int utf8Row = list->FindRow(*Address(kUtf8));
    EXPECT_EQ(list->GetRowText(latinRow, CParamListView::NameColumn), latinName);
    EXPECT_EQ(list->GetRowText(latinRow, CParamListView::UnitsColumn), QStringLiteral(u"°C"));
    EXPECT_EQ(list->GetRowText(utf8Row, CParamListView::NameColumn), utf8Name);
    EXPECT_EQ(list->GetRowText(utf8Row, CParamListView::UnitsColumn), QStringLiteral(u"m³/h"));

    CParamTabView* gaugeTab = m_view.AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Gauge %d"));
    ASSERT_TRUE(gaugeTab->AddGauge(Address(kLatin).get(), &CKnobView::staticMetaObject));
    ASSERT_TRUE(gaugeTab->AddGauge(Address(kUtf8).get(), &CButtonView::staticMetaObject));
    const auto* panel = qobject_cast<CParamGaugeView*>(gaugeTab->GetParamView());
    m_document.SetPlaybackPosition(100, true);
    const auto* knob = dynamic_cast<const CControlGaugeView*>(panel->GetGauge(0));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetFace().caption, latinName);
    EXPECT_TRUE(knob->GetValueText().endsWith(QStringLiteral(u" °C"))) << knob->GetValueText().toStdString();
    const auto* button = dynamic_cast<const CButtonView*>(panel->GetGauge(1));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetNameText(), utf8Name);
    EXPECT_EQ(button->GetUnitsText(), QStringLiteral(u"m³/h"));

    const std::string csv = m_folder.Path() + "/export.csv";
    ASSERT_TRUE(Log().ExportToCSV(csv));
    const std::string exported = ReadFileBytes(csv);
    for (const char* bytes : {",Temp\xe9rature,", ",\xb0\x43,", ",D\xc3\xa9\x62it,", ",m\xc2\xb3/h,"})
        EXPECT_NE(exported.find(bytes), std::string::npos) << bytes << " in " << exported.substr(0, 200);
    m_document.SetParamTreeView(nullptr);
}

// A name and units longer than a view shows: the tree, the list, the chart's legend and the
// gauges show their first characters.
TEST_F(StoredTextsTest, LongNamesAndUnitsShowTheirBeginningInEveryView)
{
    const int bound = CStoredText::kMaxShownChars;
    const std::string halves = "\xf0\x9f\x98\x80";
    const uint32_t pid = 40;
    AddRecord(pid, std::string(bound - 1, 'N') + halves + Repeated("Ladedruck ", 1000),
              std::string(bound - 1, 'u') + halves + Repeated("kPa ", 1000));
    AddChannel(pid, {{0, 20}, {100, 21}});
    const QString name = QString(bound - 1, 'N') + QString::fromUtf8(halves.c_str());
    const QString units = QString(bound - 1, 'u') + QString::fromUtf8(halves.c_str());

    CParamTreeView tree;
    tree.SetParamsView(&m_view);
    m_document.SetParamTreeView(&tree);
    tree.UpdateParamsFromLogData();
    const CParamTreeItem* item = tree.FindParamItem(*Address(pid));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), name) << "the units come behind the name";
    EXPECT_EQ(item->data(0, Qt::ToolTipRole).toString(), name);

    CParamTabView* chartTab = m_view.AddViewTab(&CParamChartView::staticMetaObject);
    ASSERT_TRUE(chartTab->AddGauge(Address(pid).get()));
    const auto* chart = dynamic_cast<CParamChartView*>(chartTab->GetParamView());
    ASSERT_EQ(chart->GetLegend().GetRowCount(), 1);
    EXPECT_EQ(chart->GetLegend().GetRowLabel(0), QString(25, 'N') + QStringLiteral("..."));
    const CParamListView* list = chartTab->GetParamListView();
    EXPECT_EQ(list->GetRowText(0, CParamListView::NameColumn), name);
    EXPECT_EQ(list->GetRowText(0, CParamListView::UnitsColumn), units);

    CParamTabView* gaugeTab = m_view.AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Gauge %d"));
    ASSERT_TRUE(gaugeTab->AddGauge(Address(pid).get(), &CKnobView::staticMetaObject));
    ASSERT_TRUE(gaugeTab->AddGauge(Address(pid).get(), &CButtonView::staticMetaObject));
    const auto* panel = qobject_cast<CParamGaugeView*>(gaugeTab->GetParamView());
    m_document.SetPlaybackPosition(100, true);
    const auto* knob = dynamic_cast<const CControlGaugeView*>(panel->GetGauge(0));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetFace().caption, name);
    EXPECT_EQ(knob->GetValueText(), QStringLiteral("21.00 ") + units);
    const auto* button = dynamic_cast<const CButtonView*>(panel->GetGauge(1));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetNameText(), name);
    EXPECT_EQ(button->GetUnitsText(), units);
    m_document.SetParamTreeView(nullptr);
}

// The ON and OFF texts of an on/off parameter: left alone they stay the log's bytes; edited
// they keep the encoding read; a character it cannot hold is refused, selected and told.
TEST_F(StoredTextsTest, StateTextsKeepTheirBytesAndTheirEncoding)
{
    AddRecord(60, "Fan", "", 1.0f, 1);
    CParamDescriptor* fan = AddChannel(60, {{0, 0}, {100, 1}});
    const struct
    {
        const char* what;
        std::string stored;
        QString typed; // none: left alone
        bool refused;
        std::string saved;
    } cases[] = {
        {"ISO-8859-1 left alone", "Ferm\xe9", QString(), false, "Ferm\xe9"},
        {"no-break space left alone", "100\xa0%", QString(), false, "100\xa0%"},
        {"UTF-8 left alone", "Ferm\xc3\xa9", QString(), false, "Ferm\xc3\xa9"},
        {"ISO-8859-1 edited", "Ferm\xe9", QStringLiteral(u"Fermée"), false, "Ferm\xe9\x65"},
        {"ISO-8859-1 and the euro", "Ferm\xe9", QStringLiteral(u"Fermé €"), true, "Ferm\xe9"},
        {"UTF-8 and the euro", "Ferm\xc3\xa9", QStringLiteral(u"Fermé €"), false, "Ferm\xc3\xa9 \xe2\x82\xac"},
    };
    for (const auto& c : cases) {
        fan->SetOnOverride(true);
        fan->SetOnText(c.stored);
        CPidBoolPropsDlg dialog;
        dialog.Load(*fan);
        dialog.open();
        QLineEdit* edit = dialog.GetStates()->GetOnText();
        EXPECT_EQ(edit->text(), CStoredText(c.stored).GetText()) << c.what;
        if (!c.typed.isNull())
            edit->setText(c.typed);
        dialog.accept();
        QStringList messages;
        for (QMessageBox* box : dialog.findChildren<QMessageBox*>()) {
            messages << box->text();
            box->close();
        }
        if (c.refused) {
            EXPECT_TRUE(dialog.isVisible()) << c.what;
            ASSERT_EQ(messages.size(), 1) << c.what;
            EXPECT_TRUE(messages[0].contains(QStringLiteral(u"cannot hold \"€\""))) << messages[0].toStdString();
            EXPECT_EQ(edit->selectedText(), QStringLiteral(u"€")) << c.what;
            EXPECT_EQ(dialog.focusWidget(), edit) << c.what;
            dialog.reject();
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.what;
            EXPECT_TRUE(messages.isEmpty()) << c.what;
            dialog.Store(*fan);
        }
        EXPECT_EQ(fan->GetOnText(), c.saved) << c.what;
    }
}
