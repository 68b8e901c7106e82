#pragma once
// The "Info" tab: shows the information page that the program (the document, the
// communications thread) last asked for, with the fields it set, as the page state holds them.
// It takes what changed on the UI thread, when told that something did and every 250 ms, and
// brings its tab to the front when asked to. Only one exists at a time.
#include <QTextBrowser>
#include <QTimer>

#include "views/ThreadWake.h"
#include "views/pages/InfoPage.h"

class CInfoPageState;

class CWebView : public QTextBrowser
{
    Q_OBJECT

public:
    static constexpr int kApplyPeriodMs = 250;

    // Shows the program's page state.
    Q_INVOKABLE explicit CWebView(QWidget* parent = nullptr);
    CWebView(CInfoPageState& state, QWidget* parent = nullptr);
    ~CWebView() override;

    // Shows what changed in the page state: a new page, new fields, the tab to the front.
    void ApplyInfoPageFields();
    // The page shown, by resource name.
    const QString& GetPageName() const { return m_pageName; }

private:
    void LoadInfoPage(const QString& name);
    void ActivateInfoTab();

    CInfoPageState& m_state;
    CInfoPage m_page;
    QString m_pageName;
    QTimer m_applyTimer;
    // The page state's changes may come from any thread; the wake brings them to the UI thread.
    CThreadWake m_wake{[this] { ApplyInfoPageFields(); }};
};
