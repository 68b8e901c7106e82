// The document's dashboard files: opening one (chosen in the dashboard box, or the vehicle's
// default when live-data mode starts), saving the dashboard on screen and deleting the shown
// one.
#include "app/VelmoraDoc.h"

#include "app/DashboardFile.h"
#include "app/DashboardFolder.h"
#include "app/DashboardList.h"
#include "app/DocumentPrompts.h"
#include "app/WaitCursorGuard.h"
#include "dialogs/TransferProgressDlg.h"
#include "util/EventLog.h"
#include "views/tabs/ParamsView.h"

#include <QDir>
#include <QFileInfo>

#include <tinyxml.h>

#include <cstdio>
#include <memory>

namespace {

const char kExtension[] = ".dsh";

QList<FileType> DashboardFileTypes()
{
    return {{QStringLiteral("Dashboard Files (*.dsh)"), {QStringLiteral("*.dsh")}}};
}

// Why the file's root is no dashboard the container reads.
std::string DescribeUnreadableLayout(const std::string& file, const TiXmlElement* root)
{
    const std::string why = CParamsView::DescribeUnreadableLayout(root);
    return file + ": not a dashboard: " + (why.empty() ? "there are no tabs to show it in" : why) + ".";
}

} // namespace

bool CVelmoraDoc::OpenLayoutFile(const QString& path)
{
    const std::string file = path.toStdString();
    g_EventLog.Info(VLOG_PLACE, "CVelmoraDoc::OpenLayoutFile", "Loading " + file);
    bool restored = false;
    std::string error;
    // The tabs are made anew over the log: a log that arrives meanwhile waits until they are.
    const CLinkResultGate::Hold linkResultsWait(m_linkResults);
    try {
        const CWaitCursorGuard waitCursor;
        const std::unique_ptr<CTransferProgressDlg> progress = MakeProgressDialog(QStringLiteral("Loading ") + path);
        if (m_paramsView) {
            ShowProgress(progress.get(), 20);
            m_paramsView->setUpdatesEnabled(false);
            m_paramsView->RemoveParamTabs();
            ShowProgress(progress.get(), 30);
        }
        CXmlDom dom;
        if (CDashboardFile::Load(file, dom, error)) {
            ShowProgress(progress.get(), 60);
            restored = m_paramsView && m_paramsView->ReadFromXml(dom.RootElement());
            m_dashboardLoaded = restored;
            if (!restored)
                error = DescribeUnreadableLayout(file, dom.RootElement());
            // The slider spans what the new tabs show of the log, and the new tabs show the
            // values at the position the slider shows (a recording shows its newest ones).
            if (restored && HasLogData()) {
                UpdatePlaybackRange(nullptr, nullptr, false);
                if (!IsCapturing())
                    SetPlaybackPosition(GetPlaybackPosition(), true);
            }
            ShowProgress(progress.get(), 100);
        }
    } catch (...) {
        restored = false;
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::OpenLayoutFile");
    }
    if (m_paramsView)
        m_paramsView->setUpdatesEnabled(true);
    if (!restored)
        RefuseLayoutFile(path, error);
    return restored;
}

// A dashboard that did not open is not the shown one: the box shows "<new dashboard>", so that
// a Save asks for a name instead of writing over the file. The user is told why.
void CVelmoraDoc::RefuseLayoutFile(const QString& path, const std::string& reason)
{
    const std::string told = reason.empty() ? path.toStdString() + " could not be read." : reason;
    g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OpenLayoutFile", told);
    if (m_dashboardList)
        m_dashboardList->SelectNewDashboard();
    m_prompts.Message(QStringLiteral("The dashboard could not be opened.\n") + QString::fromStdString(told),
                      IDocumentPrompts::Exclamation);
}

// The file dialog gives a name without a dot its suffix, but not "../x" or "Track.old": every
// dashboard gets ".dsh" here, and the user is asked before a file of the name so made is
// replaced, as the dialog asks for the name it was given. A name that ends in the suffix in
// any capitals ("X.DSH") is kept, as the dashboard box lists it. Empty when the user cancelled.
QString CVelmoraDoc::PromptDashboardName(const QString& folder)
{
    QString path =
        m_prompts.PromptFileName(QStringLiteral("Save Dashboard"), folder, m_dashboardList->GetSaveFileName(),
                                 DashboardFileTypes(), QStringLiteral("dsh"), false);
    if (path.isEmpty() || path.endsWith(QLatin1String(kExtension), Qt::CaseInsensitive))
        return path;
    path += QLatin1String(kExtension);
    if (QFileInfo::exists(path) &&
        !m_prompts.AskYesNo(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path),
                            IDocumentPrompts::Exclamation))
        return QString();
    return path;
}

void CVelmoraDoc::OnLayoutSave()
{
    if (!m_dashboardList)
        return;
    const CLinkResultGate::Hold linkResultsWait(m_linkResults);
    try {
        const bool isNew = m_dashboardList->IsNewDashboard();
        const QString folder = QString::fromStdString(CDashboardFolder::Prepare());
        QString path;
        if (isNew) {
            path = PromptDashboardName(folder);
            if (path.isEmpty())
                return;
        } else {
            path = folder + m_dashboardList->GetSaveFileName();
        }
        g_EventLog.Info(VLOG_PLACE, "CVelmoraDoc::OnLayoutSave", "Saving " + path.toStdString());
        const CWaitCursorGuard waitCursor;
        std::unique_ptr<CTransferProgressDlg> progress = MakeProgressDialog(QStringLiteral("Saving ") + path);
        if (m_paramsView) {
            const std::unique_ptr<TiXmlElement> layout(m_paramsView->WriteAsXml());
            ShowProgress(progress.get(), 50);
            std::string error;
            if (!CDashboardFile::Save(path.toStdString(), *layout, error)) {
                g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnLayoutSave", error);
                progress.reset();
                m_prompts.Message(QStringLiteral("The dashboard could not be saved.\n") + QString::fromStdString(error),
                                  IDocumentPrompts::Exclamation);
                return;
            }
            m_dashboardLoaded = true;
            if (isNew) {
                m_dashboardList->FillList();
                // A dashboard saved elsewhere is not listed: a listed one of the same name is not it.
                if (QDir::cleanPath(QFileInfo(path).absolutePath()) == QDir::cleanPath(QDir(folder).absolutePath()))
                    m_dashboardList->SelectDashboard(QFileInfo(path).fileName());
            }
        }
        ShowProgress(progress.get(), 100);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::OnLayoutSave");
    }
}

void CVelmoraDoc::OnLayoutDelete()
{
    if (!m_dashboardList)
        return;
    try {
        const std::string folder = CDashboardFolder::Prepare();
        if (!m_dashboardList->IsNewDashboard()) {
            const std::string name = m_dashboardList->GetSaveFileName().toStdString();
            g_EventLog.Info(VLOG_PLACE, "CVelmoraDoc::OnLayoutDelete", "Deleting " + name);
            if (std::remove((folder + name).c_str()) != 0)
                g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnLayoutDelete", name + " could not be deleted.");
        }
        m_dashboardList->FillList();
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::OnLayoutDelete");
    }
}

bool CVelmoraDoc::LoadDefaultDashboard()
{
    if (m_dashboardLoaded)
        return false;
    const std::string name = GetVehicleIdentifier().GetDefaultDashBoardFileName();
    const std::string folder = CDashboardFolder::Prepare();
    // A default the user deleted stays deleted without a word.
    const QString path = QString::fromStdString(folder + name);
    if (name.empty() || !QFileInfo::exists(path) || !OpenLayoutFile(path))
        return false;
    if (m_dashboardList)
        m_dashboardList->SelectDashboard(QString::fromStdString(name));
    return true;
}
