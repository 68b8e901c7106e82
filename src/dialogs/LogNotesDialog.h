#pragma once
// "Log Notes": edits the notes kept with a log. It opens with the caret behind the notes and
// nothing selected, so what the user types adds to them; Return starts a new line, Tab moves on
// to the buttons and Escape cancels, so the dialog is finished from the keyboard. Notes the user
// does not change come back as the bytes they were (LogNotesText.h); a character their encoding
// cannot hold is refused when OK is pressed, and so is an edit that makes the notes too long to
// edit at once. Notes too long to edit at once show their head, read only, under a line that
// says so, and come back as they were.
#include "dialogs/LogNotesText.h"

#include <QDialog>

#include <string>

class QPlainTextEdit;
class QVBoxLayout;

class CLogNotesDialog : public QDialog
{
    Q_OBJECT

public:
    // notes: the log's notes as it keeps them; the dialog keeps them while it lives, so a
    // caller moves long ones in (TakeNotes gives them back).
    explicit CLogNotesDialog(std::string notes, QWidget* parent = nullptr);

    // The notes as edited, as the log keeps them.
    std::string GetNotes() const;
    // The notes as edited once the dialog was accepted, else as it was given them; moved out of
    // the dialog, which keeps none after.
    std::string TakeNotes();
    QPlainTextEdit* GetEdit() const { return m_edit; }
    // Whether the notes are shown whole, to be edited; OK on notes shown only in part changes
    // nothing. An edit is taken only where its notes would be shown whole again.
    bool CanEdit() const { return m_notes.IsWhole(); }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowOnlyTheHead(QVBoxLayout* layout);
    static QString TooLongNotice(const CLogNotesText& notes);
    bool IsEdited() const;
    bool TakesEdit();
    QString EditedText() const;
    void RefuseCharacterAt(int position);

    CLogNotesText m_notes;
    QPlainTextEdit* m_edit;
    // The text as the edit first showed it.
    QString m_shown;
};
