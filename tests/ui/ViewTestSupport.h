#pragma once
// What the view tests share: a document on a settings file of its own, with prompts that
// record what the views asked; a dashboard container shown offscreen at a fixed size; and a log
// whose channels convert through records made in the test.
#include "TestSupport.h"
#include "app/DocumentPrompts.h"
#include "app/SettingsStore.h"
#include "app/VelmoraDoc.h"
#include "data/FakeConverterSource.h"
#include "data/LogData.h"
#include "data/ParamDescriptor.h"
#include "data/PidAddress.h"
#include "views/tabs/ParamsView.h"

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <ostream>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class RecordingPrompts : public IDocumentPrompts
{
public:
    void Message(const QString& text, Icon) override { messages << text; }
    Answer AskSaveChanges(const QString&) override { return No; }
    QString PromptFileName(const QString&, const QString& folder, const QString& suggested, const QList<FileType>&,
                           const QString&, bool) override
    {
        fileFolders << folder;
        suggestions << suggested;
        return fileAnswer;
    }
    NotesAnswer EditLogNotes(std::string&) override { return NotesAnswer::Cancelled; }
    bool AskYesNo(const QString& text, Icon) override
    {
        questions << text;
        return yesNoAnswer;
    }
    bool AskCancelContinue(int) override { return false; }
    void ShowInformation(const QString&, const QString&) override {}
    bool ChooseDownloadFiles(const QStringList&, QStringList&) override { return false; }
    void ShowPage(const QString&) override {}

    QStringList messages;
    QStringList questions;
    bool yesNoAnswer = true;
    // The file dialogs: the folder each started in and the name it offered; every one answers
    // fileAnswer (none: cancelled).
    QStringList fileFolders;
    QStringList suggestions;
    QString fileAnswer;
};

// Acts on the next modal dialog once it runs; a dialog of another class is rejected and fails
// the test, so nothing waits for a user.
template <class Dialog>
void WhenModal(std::function<void(Dialog&)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal)) {
            act(*dialog);
            return;
        }
        ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " open";
        if (auto* other = qobject_cast<QDialog*>(modal))
            other->reject();
    });
}

const char* const kSelectionLocked = "Can't change PID selection during real-time playback";

// The PIDs of the engine's speed and coolant temperature.
const uint32_t kRpm = 12;
const uint32_t kCoolant = 5;

// Sample times and raw values of one channel.
using Samples = std::vector<std::pair<uint32_t, uint8_t>>;

class ViewTest : public testing::Test
{
protected:
    ViewTest()
        : m_settings(QString::fromStdString(m_folder.Path() + "/Velmora.conf"))
        , m_document(m_settings, m_prompts)
    {
        m_view.resize(800, 600);
        m_view.show();
        m_document.SetParamsView(&m_view);
    }
    ~ViewTest() override { m_document.SetParamsView(nullptr); }

    // A record of the test's converter source: raw value ÷ divisor in units; with mask 1, an
    // on/off parameter.
    CPidRecord* AddRecord(uint32_t pid, const std::string& description, const std::string& units, float divisor = 1.0f,
                          int32_t mask = 0)
    {
        const int32_t id = static_cast<int32_t>(m_records.size()) + 1;
        m_source.AddScaling(id, 1.0f, divisor, 0.0f, units);
        m_source.AddLink(id, id, mask);
        m_records.push_back(MakeRecord(m_source, id, pid));
        m_records.back().SetDescription(description);
        m_records.back().SetAcronym(description.substr(0, 3));
        return &m_records.back();
    }

    // The PID's address, bound to its record when the test made one.
    std::unique_ptr<CParamAddressBase> Address(uint32_t pid)
    {
        auto address = std::make_unique<CPidAddress>();
        address->SetAddress64(pid);
        for (CPidRecord& record : m_records) {
            if (record.GetParamAddr() == pid)
                address->SetPidRecord(&record);
        }
        return address;
    }

    // A recorded channel of the PID's record with these samples.
    CParamDescriptor* AddChannel(uint32_t pid, const Samples& samples)
    {
        CParamDescriptor* channel = Log().FindOrAddParam(*Address(pid));
        for (const auto& [time, raw] : samples) {
            CParamValue sample;
            sample.SetRawValue(raw, 1);
            sample.SetTime(time);
            channel->AppendSample(sample);
        }
        channel->ComputeRange();
        return channel;
    }

    // Records for engine speed (rpm) and coolant temperature (C).
    void AddEngineRecords()
    {
        AddRecord(kRpm, "Engine speed", "rpm");
        AddRecord(kCoolant, "Coolant temperature", "C");
    }
    // The engine's records with two samples each.
    void AddEngineLog()
    {
        AddEngineRecords();
        AddChannel(kRpm, {{0, 80}, {100, 90}});
        AddChannel(kCoolant, {{0, 40}, {100, 41}});
    }

    CLogData& Log() { return m_document.GetLogData(); }

    FakeConverterSource m_source;
    std::deque<CPidRecord> m_records;
    ScopedTempDir m_folder;
    CSettingsStore m_settings;
    RecordingPrompts m_prompts;
    CVelmoraDoc m_document;
    CParamsView m_view;
    // Values and units as the records give them (the document has set its own by now).
    ScopedDisplayUnits m_displayUnits{0, 1};
};
