#pragma once
// The document's questions answered with the program's dialogs; at an end nobody may be asked
// about, answered without any.
#include "app/DocumentPrompts.h"

#include <QFileDialog>
#include <QPointer>

#include <memory>

class CMainFramePrompts : public IDocumentPrompts
{
public:
    void SetParent(QWidget* parent) { m_parent = parent; }
    // From now on nothing is shown: every question gets the answer that goes on without saving
    // or doing anything more (No, Cancel, no file, no notes), and messages go unseen. The run
    // ends that way when the system asks it to, with nobody there to answer.
    void AnswerWithoutAsking() { m_answerWithoutAsking = true; }

    void Message(const QString& text, Icon icon) override;
    Answer AskSaveChanges(const QString& title) override;
    QString PromptFileName(const QString& title, const QString& folder, const QString& suggested,
                           const QList<FileType>& types, const QString& defaultSuffix, bool open) override;
    NotesAnswer EditLogNotes(std::string& notes) override;
    bool AskYesNo(const QString& text, Icon icon) override;
    bool AskCancelContinue(int page) override;
    void ShowInformation(const QString& caption, const QString& text) override;
    bool ChooseDownloadFiles(const QStringList& names, QStringList& chosen) override;
    void ShowPage(const QString& pageName) override;

    // The program's file dialog, in folder with suggested (a name or a path) selected. The list
    // of types shows their descriptions only. A save dialog is Qt's own: it adds the default
    // suffix to a typed name before it asks whether to replace a file, so the question names
    // the file that is written (a platform's dialog may ask about the name as typed).
    static std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& title, const QString& folder,
                                                       const QString& suggested, const QList<FileType>& types,
                                                       QFileDialog::AcceptMode mode);

private:
    // The main window, which may go before the prompts do: they then show on their own.
    QPointer<QWidget> m_parent;
    bool m_answerWithoutAsking = false;
};
