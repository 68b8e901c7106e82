#pragma once
// Answers the document's questions in tests, and records what was asked.
#include "app/DocumentPrompts.h"

#include <QStringList>

#include <functional>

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
    QString PromptFileName(const QString& title, const QString&, const QString& suggested, const QString&,
                           bool) override
    {
        fileTitles << title;
        suggestions << suggested;
        return fileAnswer;
    }
    bool EditLogNotes(QString& notes) override
    {
        ++notesAsked;
        if (!notesAccepted)
            return false;
        notes = notesAnswer;
        return true;
    }

    bool AskYesNo(const QString& text, Icon) override
    {
        questions << text;
        return yesNoAnswer;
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
    // The answers to the wizard's pages in turn: true for Continue; Cancel when they run out.
    QList<bool> wizardAnswers;
    QList<int> wizardPages;
    QString fileAnswer;
    bool notesAccepted = true;
    QString notesAnswer = QStringLiteral("Test drive");
    QStringList messages, saveQuestions, fileTitles, suggestions, questions;
    QStringList informationCaptions, informationTexts, pages;
    int notesAsked = 0;
};
