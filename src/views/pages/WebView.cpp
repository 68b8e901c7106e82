/*
 * Shows the info page held by a shared page state in a read-only text browser and keeps it
 * current. The constructor registers with the state, whose change callback only wakes this view,
 * and a timer polls as well; both paths end in ApplyInfoPageFields. That method takes this view's
 * pending changes, reloads the page when it changed, re-renders it with the fields and may bring
 * the Info tab to the front.
 */
#include "views/pages/WebView.h"

#include "util/AppFolders.h"
#include "util/EventLog.h"
#include "util/TextHelpers.h"
#include "views/pages/InfoPageState.h"
#include "views/tabs/ParamsView.h"

#include <QScrollBar>

CWebView::CWebView(QWidget* parent) : CWebView(GetInfoPageState(), parent) {}

CWebView::CWebView(CInfoPageState& state, QWidget* parent) : QTextBrowser(parent), m_state(state)
{
    // The browser does not follow clicked links itself, so a link never replaces the rendered
    // page.
    setOpenLinks(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Pairs with DetachView in the destructor; the callback only wakes, and the wake runs the
    // apply on the UI thread.
    m_state.AttachView(this, [this] { m_wake.Wake(); });
    // The folder path is the user's: it shows as text, whatever characters it has.
    m_state.SetInfoPageField("DATA_PATH", "Data files are located in " + EscapeHtml(g_AppFolders.GetDataPath("", "")),
                             false);
    connect(&m_applyTimer, &QTimer::timeout, this, &CWebView::ApplyInfoPageFields);
    m_applyTimer.start(kApplyPeriodMs);
    // Applied once at once, so the page shows without waiting for the first tick.
    ApplyInfoPageFields();
}

CWebView::~CWebView()
{
    m_state.DetachView(this);
}

void CWebView::ApplyInfoPageFields()
{
    const CInfoPageState::Changes changes = m_state.TakeChanges(this);
    if (changes.pageChanged)
        LoadInfoPage(QString::fromStdString(changes.page));
    if (changes.pageChanged || changes.fieldsChanged) {
        // Rewriting the page keeps the place the user scrolled to.
        const int scrolled = verticalScrollBar()->value();
        setHtml(m_page.Render(changes.fields));
        verticalScrollBar()->setValue(scrolled);
    }
    if (changes.activate)
        ActivateInfoTab();
}

void CWebView::LoadInfoPage(const QString& name)
{
    if (!m_page.Load(name))
        g_EventLog.Error(VLOG_PLACE, "CWebView::LoadInfoPage", "No information page " + name.toStdString());
    m_pageName = name;
}

void CWebView::ActivateInfoTab()
{
    for (QWidget* window = parentWidget(); window; window = window->parentWidget()) {
        if (auto* container = qobject_cast<CParamsView*>(window)) {
            container->ActivateTabView(CWebView::staticMetaObject);
            return;
        }
    }
}
