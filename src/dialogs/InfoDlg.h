#pragma once
// "Information": shows a report (the tool's, the vehicle's, the diagnostics) as text the user
// can read, select and copy, but not change.
#include <QDialog>

class QPlainTextEdit;

class CInfoDlg : public QDialog
{
    Q_OBJECT

public:
    CInfoDlg(const QString& caption, const QString& text, QWidget* parent = nullptr);

    QPlainTextEdit* GetEdit() const { return m_edit; }

private:
    QPlainTextEdit* m_edit;
};
