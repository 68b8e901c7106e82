#pragma once
// What every window that shows parameters has in common: the containers treat any parameter
// view through these four operations and one message entry, without knowing its class. A view
// reaches the document only through the host of the container it sits in.
#include "views/ViewCommands.h"
#include "views/ViewHost.h"
#include "views/ViewMessages.h"

#include <cstdint>
#include <string>

class CParamAddressBase;
class CParamAddressKey;
class CParamDescriptor;
class CParamListView;
class CParamTabView;
class CParamToolsView;
class CParamTreeView;
class CParamsView;
class QKeyEvent;
class QWidget;
class TiXmlElement;

class CParamViewBase
{
public:
    explicit CParamViewBase(QWidget* owningView) : m_owningView(owningView) {}
    virtual ~CParamViewBase() = default;

    virtual void ClearParams() { m_currentParam = nullptr; }
    virtual void SetParam(CParamAddressBase* address) { m_currentParam = address; }
    // A new element the caller links under its own; none when the view keeps no layout.
    virtual TiXmlElement* WriteAsXml() { return nullptr; }
    virtual bool ReadFromXml(const TiXmlElement* /*element*/) { return false; }
    // One view message, delivered synchronously.
    virtual void HandleViewMessage(const ViewMessage& /*message*/) {}
    // The toolbar the view asks for under it (WM_GET_TOOLBAR_ID); 0 for none.
    virtual int GetToolBarId() const { return 0; }

    // A toolbar or menu command: true when the view served it. Commands reach the parameter
    // view before the window that holds it.
    virtual bool OnCommand(int /*command*/) { return false; }
    // False when the view does not serve the command; else its state.
    virtual bool QueryCommand(int /*command*/, CCommandState& /*state*/) const { return false; }

    // The time of the view's data cursor in milliseconds; -1 for a view without one.
    virtual int GetCursorTime() const { return -1; }

    QWidget* GetOwningView() const { return m_owningView; }
    // The view's one parameter (WM_GET_PARAM): a gauge's; none for a view of several.
    CParamAddressBase* GetCurrentParam() const { return m_currentParam; }

    // The document of the container the view sits in; none (with a warning) outside one.
    IViewHost* GetDataDocument() const;
    // The container the view sits in.
    CParamsView* GetParamsView() const;
    // The tab view that holds this view: the view itself or the nearest enclosing one.
    CParamTabView* GetParamTabView() const;
    // The container's first list view or tools view, in the order the tabs were made.
    CParamListView* GetParamListView() const;
    CParamToolsView* GetParamToolsView() const;
    // The parameter tree beside the container, or none.
    CParamTreeView* GetParamTreeView() const;
    CParamDescriptor* GetParamDescriptor(const CParamAddressBase& address) const;
    CParamDescriptor* GetParamDescriptor(const CParamAddressKey& key) const;
    // Reports a dashboard change to the document: layoutOnly for arrangement and appearance,
    // false for content (tabs, gauges or parameters added or removed, captions).
    void SetLayoutModified(bool layoutOnly) const;

    // The caption of a parameter: the address's name, else its record's display name.
    static std::string GetParamLabel(const CParamAddressBase& address, bool extended, bool* noRecord = nullptr);
    // The same, followed by " (units)" when the record has display units.
    static std::string GetParamLabelWithUnits(const CParamAddressBase& address, bool extended,
                                              bool* noRecord = nullptr);

protected:
    // Only the container is attached to a document; the views within it find it there.
    void AttachHost(IViewHost* host) { m_host = host; }
    IViewHost* GetAttachedHost() const { return m_host; }
    // Offers a key to the document's playback keys; true when the document took it.
    bool OfferToPlaybackKeys(const QKeyEvent& event) const;
    // The toolbar under the view shows the states of its commands anew. A view calls it where
    // a state the toolbar shows changes, so the buttons follow whoever changed it: a button, a
    // context menu, a key or the mouse.
    void NotifyCommandStateChanged() const;
    // The container that holds the view (the view itself when it is one), or none. A view
    // beside the container, such as the parameter tree, is told which one it serves.
    virtual CParamsView* FindContainer() const;

private:
    CParamAddressBase* m_currentParam = nullptr;
    QWidget* m_owningView;
    IViewHost* m_host = nullptr;
};
