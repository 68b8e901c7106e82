/*
 * Answers the document's questions with modal dialogs over the main window. Every method first
 * checks m_answerWithoutAsking and, once it is set, returns at once with the answer that goes on
 * without doing more. Message boxes turn the document's Icon into a Qt icon. File names come from
 * a dialog built by MakeFileDialog, whose setup steps must run in the order shown. Log notes are
 * moved into their dialog and taken back whatever the user chose, and chosen download names are
 * read back from the selection dialog one at a time.
 */
#include "frame/MainFramePrompts.h"

#include "dialogs/CancelContinueDlg.h"
#include "dialogs/FileDownloadSel.h"
#include "dialogs/InfoDlg.h"
#include "dialogs/LogNotesDialog.h"
#include "views/pages/WebDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include <utility>

void CMainFramePrompts::Message(const QString& text, Icon icon)
{
    if (m_answerWithoutAsking)
        return;
    // Stop maps to Critical, Exclamation to Warning, and any other icon to Information.
    const QMessageBox::Icon shown =
        icon == Stop ? QMessageBox::Critical : (icon == Exclamation ? QMessageBox::Warning : QMessageBox::Information);
    QMessageBox box(shown, QStringLiteral("Velmora"), text, QMessageBox::Ok, m_parent);
    // A message may quote a file's name or texts, which are never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

IDocumentPrompts::Answer CMainFramePrompts::AskSaveChanges(const QString& title)
{
    if (m_answerWithoutAsking)
        return No;
    const auto choice =
        QMessageBox::question(m_parent, QStringLiteral("Velmora"), QStringLiteral("Save changes to %1?").arg(title),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (choice == QMessageBox::Yes)
        return Yes;
    // Any button other than Yes or No, such as Cancel or closing the box, counts as Cancel, so
    // that nothing is lost by accident.
    return choice == QMessageBox::No ? No : Cancel;
}

QString CMainFramePrompts::PromptFileName(const QString& title, const QString& folder, const QString& suggested,
                                          const QList<FileType>& types, const QString& defaultSuffix, bool open)
{
    if (m_answerWithoutAsking)
        return QString();
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(
        m_parent, title, folder, suggested, types, open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Qt adds the suffix only to a typed name that has none of its own.
    dialog->setDefaultSuffix(defaultSuffix);
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog->selectedFiles();
    // An empty selection gives an empty name, the same answer as a cancelled dialog.
    return chosen.isEmpty() ? QString() : chosen.first();
}

std::unique_ptr<QFileDialog> CMainFramePrompts::MakeFileDialog(QWidget* parent, const QString& title,
                                                               const QString& folder, const QString& suggested,
                                                               const QList<FileType>& types,
                                                               QFileDialog::AcceptMode mode)
{
    auto dialog = std::make_unique<QFileDialog>(parent, title, folder);
    // An open dialog accepts only a file that exists; a save dialog also accepts a new name.
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (mode == QFileDialog::AcceptSave)
        dialog->setOption(QFileDialog::DontUseNativeDialog);
    // A description names its patterns as the user knows them; Qt matches the patterns after it.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    QStringList filters;
    for (const FileType& type : types)
        filters << type.description + QStringLiteral(" (") + type.patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    dialog->setNameFilters(filters);
    // Only now a save dialog: choosing its first type would otherwise give the suggested name
    // that type's suffix ("drive.xml" would be offered as "drive.log").
    dialog->setAcceptMode(mode);
    if (!suggested.isEmpty())
        dialog->selectFile(QDir(folder).filePath(suggested));
    return dialog;
}

IDocumentPrompts::NotesAnswer CMainFramePrompts::EditLogNotes(std::string& notes)
{
    if (m_answerWithoutAsking)
        return NotesAnswer::Cancelled;
    // The dialog holds the notes while it runs and hands them back, so that long notes are not
    // copied.
    CLogNotesDialog dialog(std::move(notes), m_parent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The notes are taken back before the answer is checked, so the caller's string holds them
    // again even after a cancel; without this it would be left moved-from.
    notes = dialog.TakeNotes();
    if (!accepted)
        return NotesAnswer::Cancelled;
    // An accepted dialog gives Edited when it reports that it could edit, and Kept otherwise.
    return dialog.CanEdit() ? NotesAnswer::Edited : NotesAnswer::Kept;
}

bool CMainFramePrompts::AskYesNo(const QString& text, Icon icon)
{
    if (m_answerWithoutAsking)
        return false;
    // Here a plain icon becomes Question rather than Information.
    QMessageBox box(icon == Stop ? QMessageBox::Critical
                                 : (icon == Exclamation ? QMessageBox::Warning : QMessageBox::Question),
                    QStringLiteral("Velmora"), text, QMessageBox::Yes | QMessageBox::No, m_parent);
    // Only Yes gives true; No or closing the box gives false.
    return box.exec() == QMessageBox::Yes;
}

bool CMainFramePrompts::AskCancelContinue(int page)
{
    if (m_answerWithoutAsking)
        return false;
    CCancelContinueDlg dialog(page, m_parent);
    // True only when the dialog is accepted.
    return dialog.exec() == QDialog::Accepted;
}

void CMainFramePrompts::ShowInformation(const QString& caption, const QString& text)
{
    if (m_answerWithoutAsking)
        return;
    CInfoDlg dialog(caption, text, m_parent);
    dialog.exec();
}

void CMainFramePrompts::ShowPage(const QString& pageName)
{
    if (m_answerWithoutAsking)
        return;
    CWebDialog dialog(pageName, m_parent);
    dialog.exec();
}

bool CMainFramePrompts::ChooseDownloadFiles(const QStringList& names, QStringList& chosen)
{
    if (m_answerWithoutAsking)
        return false;
    CFileDownloadSel dialog(names, m_parent);
    // A refused dialog leaves chosen as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen.clear();
    // Each name is read after SelectFile moves to its index, so the names come back in the
    // dialog's selection order.
    for (int index = 0; index < dialog.GetSelectedCount(); ++index) {
        dialog.SelectFile(index);
        chosen << dialog.GetSelectedName();
    }
    return true;
}
