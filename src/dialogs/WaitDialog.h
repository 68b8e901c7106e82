#pragma once
// The small modeless window shown while the tuner is busy (a recording starting, a query
// running): a moving bar above "Communicating with tool...". It shows itself when made and is
// gone when its owner lets it go.
#include <QDialog>

class QProgressBar;

class CWaitDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CWaitDialog(QWidget* parent);
    ~CWaitDialog() override;

    bool IsAnimating() const;

private:
    QProgressBar* m_animation;
};
