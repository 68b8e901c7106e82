#pragma once
// Answers the document's questions in tests, and records what was asked.
#include "app/DocumentPrompts.h"

#include <QStringList>

#include <functional>
#include <optional>

class FakeDocumentPrompts : public IDocumentPrompts
{
public:
    void Message(const QString& text, Icon) override { messages << text; }
    Answer AskSaveChanges(const QString& title) override
    {
        saveQuestions << title;
        if (onSaveQuestion)
            onSaveQuestion();
        return saveAnswer;
    }
    QString PromptFileName(const QString& title, const QString& folder, const QString& suggested,
                           const QList<FileType>& types, const QString& defaultSuffix, bool open) override
    {
        fileTitles << title;
        suggestions << suggested;
        if (onFileName)
            onFileName();
        if (dialogs)
            return dialogs->PromptFileName(title, folder, suggested, types, defaultSuffix, open);
        return fileAnswer;
    }
    NotesAnswer EditLogNotes(std::string& notes) override
    {
        ++notesAsked;
        messagesBeforeNotes = messages.size();
        if (onNotes)
            onNotes();
        if (dialogs || notesDialog)
            return (notesDialog ? notesDialog : dialogs)->EditLogNotes(notes);
        if (!notesAccepted)
            return NotesAnswer::Cancelled;
        notes = notesAnswer;
        return NotesAnswer::Edited;
    }

    bool AskYesNo(const QString& text, Icon) override
    {
        questions << text;
        return yesNoAnswers.isEmpty() ? yesNoAnswer : yesNoAnswers.takeFirst();
    }
    bool ChooseDownloadFiles(const QStringList& names, QStringList& chosen) override
    {
        offeredDownloads << names;
        if (onDownloadChoice)
            onDownloadChoice();
        if (!downloadChoice)
            return false;
        chosen = *downloadChoice;
        return true;
    }
    bool AskCancelContinue(int page) override
    {
        wizardPages << page;
        const bool answer = !wizardAnswers.isEmpty() && wizardAnswers.takeFirst();
        return answer;
    }

    void ShowInformation(const QString& caption, const QString& text) override
    {
        informationCaptions << caption;
        informationTexts << text;
    }
    void ShowPage(const QString& pageName) override { pages << pageName; }

    Answer saveAnswer = No;
    // Runs when the save question is asked, to look at the document at that moment.
    std::function<void()> onSaveQuestion;
    bool yesNoAnswer = true;
    // The answers to the Yes/No questions in turn, before yesNoAnswer.
    QList<bool> yesNoAnswers;
    // The logs picked from the tool's list; none cancels the choice.
    std::optional<QStringList> downloadChoice;
    QList<QStringList> offeredDownloads;
    // Runs when the logs are offered, to change the tool's behaviour for the download.
    std::function<void()> onDownloadChoice;
    // The answers to the wizard's pages in turn: true for Continue; Cancel when they run out.
    QList<bool> wizardAnswers;
    QList<int> wizardPages;
    QString fileAnswer;
    // Runs while the file window is open, to bring what may come meanwhile.
    std::function<void()> onFileName;
    // Runs while the notes window is open, to bring what may come meanwhile.
    std::function<void()> onNotes;
    bool notesAccepted = true;
    std::string notesAnswer = "Test drive";
    // When set, the program's own dialogs answer for the file names and the notes.
    IDocumentPrompts* dialogs = nullptr;
    // When set, the program's own notes dialog answers for the notes, and the fake for the rest.
    IDocumentPrompts* notesDialog = nullptr;
    QStringList messages, saveQuestions, fileTitles, suggestions, questions;
    QStringList informationCaptions, informationTexts, pages;
    int notesAsked = 0;
    // How many messages were told before the notes were last asked for.
    int messagesBeforeNotes = -1;
};
