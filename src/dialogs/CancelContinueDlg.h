#pragma once
// One page of the serial-speed wizard: what the user is about to do, with "Continue" (accept)
// and "Cancel" (reject). The pages 201 and 202 ask whether to change to the lower or the higher
// speed; 203 and 204 tell the user how to set the tuner to it.
#include <QDialog>

class CCancelContinueDlg : public QDialog
{
    Q_OBJECT

public:
    enum Page { LowerSpeedIntro = 201, HigherSpeedIntro = 202, LowerSpeedSteps = 203, HigherSpeedSteps = 204 };

    CCancelContinueDlg(int page, QWidget* parent = nullptr);

    int GetPage() const { return m_page; }
    // The page's paragraphs, in order; none for an unknown page.
    static QStringList PageTexts(int page);
    static QString PageTitle(int page);

private:
    int m_page;
};
