#pragma once
// Answers the document's questions in tests, and records what was asked.
#include "app/DocumentPrompts.h"

#include <QStringList>

class FakeDocumentPrompts : public IDocumentPrompts
{
public:
    void Message(const QString& text, Icon) override { messages << text; }
    Answer AskSaveChanges(const QString& title) override
    {
        saveQuestions << title;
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

    Answer saveAnswer = No;
    QString fileAnswer;
    bool notesAccepted = true;
    QString notesAnswer = QStringLiteral("Test drive");
    QStringList messages, saveQuestions, fileTitles, suggestions;
    int notesAsked = 0;
};
