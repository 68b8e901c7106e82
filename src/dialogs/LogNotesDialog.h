#pragma once
// "Log Notes": edits the notes kept with a log. It opens with the caret behind the notes and
// nothing selected, so what the user types adds to them; Return starts a new line.
#include <QDialog>

class QPlainTextEdit;

class CLogNotesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CLogNotesDialog(const QString& notes, QWidget* parent = nullptr);

    // The notes as edited.
    QString GetNotes() const;
    QPlainTextEdit* GetEdit() const { return m_edit; }

private:
    QPlainTextEdit* m_edit;
};
