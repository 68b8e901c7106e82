/*
 * Builds one page of the serial-speed wizard as a dialog of word-wrapped paragraphs above Cancel
 * and Continue buttons. The constructor asks the static PageTitle and PageTexts for the page's
 * title and paragraphs. Both switch on the page number, so the intro and steps pages of one
 * direction share a title, and their texts come from two shared templates filled with that
 * direction's words. An unknown page gets an empty title and no paragraphs, which leaves only the
 * buttons.
 */
#include "dialogs/CancelContinueDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kLowerTitle = "Change to a Lower Baud Rate";
const char* const kHigherTitle = "Change to a Higher Baud Rate";

// The direction word goes into the first paragraph only; "lower" gives "...connecting to the
// ravlin at a lower baud rate (communications speed)."
QStringList IntroTexts(const QString& direction)
{
    return {
        QStringLiteral("If you are having problems connecting to your Ravlin, or if the Velmora connects "
                       "intermittantly and then has immediate communication errors, then you may want to try "
                       "connecting to the ravlin at a %1 baud rate (communications speed).")
            .arg(direction),
        QStringLiteral("This dialog will take you through the steps to make this change."),
        QStringLiteral("Click Continue to move forward with the change, or Cancel to go back to what you were doing "
                       "before."),
        QStringLiteral("If you click Continue, the first step will be to esure that we no longer have control of the "
                       "Ravlin."),
    };
}

// The arguments fill, in order, the first paragraph, the speed named in step 3, and the ends of
// the last two paragraphs. For example, the lower-speed page passes "57600", so step 3 reads: On
// the Serial Baud menu, select "57600".
QStringList StepTexts(const QString& menuLine, const QString& speed, const QString& rateWords,
                      const QString& remainWords)
{
    return {
        menuLine,
        QStringLiteral("(If your Ravlin is stuck in \"remote control\" mode at this point, you will need to cycle the "
                       "power to it by unplugging it briefly.)"),
        QStringLiteral("1) On the main menu, select \"Options\"."),
        QStringLiteral("2) On the Options menu, select \"Serial Baud\"."),
        QStringLiteral("3) On the Serial Baud menu, select \"%1\".").arg(speed),
        QStringLiteral("4) Select \"Close\", and then ESC twice to return to the main menu."),
        QStringLiteral("When you are finished with the above steps, click Continue.  We will then try to establish "
                       "communications with the Ravlin %1")
            .arg(rateWords),
        QStringLiteral("Click Cancel to remain at the %1 baud rate.").arg(remainWords),
    };
}

} // namespace

CCancelContinueDlg::CCancelContinueDlg(int page, QWidget* parent) : QDialog(parent), m_page(page)
{
    setWindowTitle(PageTitle(page));
    auto* layout = new QVBoxLayout(this);
    // Each paragraph gets its own label, in the order PageTexts returns them, and wraps to the
    // dialog's width.
    for (const QString& text : PageTexts(page)) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // The stretch takes up any spare height, so the text stays at the top and the buttons at the
    // bottom.
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // As the default button, Continue is the one that Return presses.
    buttons->addButton(QStringLiteral("Continue"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(420, 330);
}

QString CCancelContinueDlg::PageTitle(int page)
{
    switch (page) {
    case LowerSpeedIntro:
    // The intro and steps pages fall through to the same title.
    case LowerSpeedSteps: return QString::fromLatin1(kLowerTitle);
    case HigherSpeedIntro:
    case HigherSpeedSteps: return QString::fromLatin1(kHigherTitle);
    default: return QString();
    }
}

QStringList CCancelContinueDlg::PageTexts(int page)
{
    switch (page) {
    case LowerSpeedIntro: return IntroTexts(QStringLiteral("lower"));
    case HigherSpeedIntro: return IntroTexts(QStringLiteral("higher"));
    case LowerSpeedSteps:
        return StepTexts(QStringLiteral("On your Ravlin, go to the main menu."), QStringLiteral("57600"),
                         QStringLiteral("at the lesser baud rate."), QStringLiteral("high speed"));
    case HigherSpeedSteps:
        return StepTexts(QStringLiteral("On your Ravlin, go to the main menu:"), QStringLiteral("115200"),
                         QStringLiteral("at the higher baud rate."), QStringLiteral("low speed"));
    // Page numbers outside the enum give no paragraphs.
    default: return {};
    }
}
