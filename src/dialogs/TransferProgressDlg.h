#pragma once
// The small modeless window of a long file operation (opening, saving or downloading a log,
// a dashboard): a caption and a bar from 0 to 100. It shows itself when made and is gone when
// its owner, the operation, ends. Each step repaints it at once, and the program's windows
// repaint with it, so a long step that keeps the event loop busy still looks alive; the user's
// input waits until the operation is over.
#include <QDialog>

class QLabel;
class QProgressBar;

class CTransferProgressDlg : public QDialog
{
    Q_OBJECT

public:
    CTransferProgressDlg(QWidget* parent, const QString& caption);
    ~CTransferProgressDlg() override;

    void SetCaption(const QString& caption);
    // Moves the bar (0 to 100) and shows it now.
    void SetProgress(int position);
    int GetProgress() const;
    QString GetCaption() const { return m_caption; }

protected:
    // The caption is cut anew whenever its label changes size.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCaption();
    void RepaintNow();

    QString m_caption;
    QLabel* m_captionLabel;
    QProgressBar* m_bar;
    bool m_ownerWasActive;
};
