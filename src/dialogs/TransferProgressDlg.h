#pragma once
// The small window of a long file operation (opening, saving or downloading a log, a
// dashboard, exporting a log): a caption and a bar from 0 to 100. It shows itself when made and
// is gone when its owner, the operation, ends. Each step repaints it at once, and the program's
// windows repaint with it, so a long step that keeps the event loop busy still looks alive.
// Without a Cancel button it is modeless and the user's input waits until the operation is
// over. With one it is modal: the operation keeps the program answering as it goes, the input
// reaches this window alone, and Cancel or Escape set the operation to stop; the window stays
// until the operation has stopped.
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

class CTransferProgressDlg : public QDialog
{
    Q_OBJECT

public:
    enum class Cancel { No, Offered };

    CTransferProgressDlg(QWidget* parent, const QString& caption, Cancel cancel = Cancel::No);
    ~CTransferProgressDlg() override;

    void SetCaption(const QString& caption);
    // Moves the bar (0 to 100) and shows it now.
    void SetProgress(int position);
    int GetProgress() const;
    QString GetCaption() const { return m_caption; }
    // With a Cancel button, handles what waits (the user's input too) when the program last did
    // so a moment ago; the operation calls it between its steps. Without one it does nothing.
    void KeepAnswering();
    bool IsCancelled() const { return m_cancelled; }
    // Whether the operation may be stopped: a save, which offers no Cancel, always finishes.
    bool OffersCancel() const { return m_cancelButton != nullptr; }
    // Sets the operation to stop; the window stays until its owner lets it go.
    void reject() override;

protected:
    // The caption is cut anew whenever its label changes size.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCaption();
    void RepaintNow();

    QString m_caption;
    QLabel* m_captionLabel;
    QProgressBar* m_bar;
    QPushButton* m_cancelButton = nullptr;
    bool m_ownerWasActive;
    bool m_cancelled = false;
    // Since the program last handled its events.
    QElapsedTimer m_sinceAnswered;
};
