#pragma once
// The document's questions answered with the program's dialogs.
#include "app/DocumentPrompts.h"

class QWidget;

class CMainFramePrompts : public IDocumentPrompts
{
public:
    void SetParent(QWidget* parent) { m_parent = parent; }

    void Message(const QString& text, Icon icon) override;
    Answer AskSaveChanges(const QString& title) override;
    QString PromptFileName(const QString& title, const QString& folder, const QString& suggested, const QString& filter,
                           bool open) override;
    bool EditLogNotes(std::string& notes) override;
    bool AskYesNo(const QString& text, Icon icon) override;
    bool AskCancelContinue(int page) override;
    void ShowInformation(const QString& caption, const QString& text) override;
    bool ChooseDownloadFiles(const QStringList& names, QStringList& chosen) override;
    void ShowPage(const QString& pageName) override;

private:
    QWidget* m_parent = nullptr;
};
