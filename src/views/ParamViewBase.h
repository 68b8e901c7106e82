#pragma once
// What every window that shows parameters has in common: the containers treat any parameter
// view through these four operations and one message entry, without knowing its class. The
// view messages are direct calls here; their numbers and order of effects are the program's
// view-message table.
#include "views/ViewCommands.h"

#include <cstdint>
#include <string>

class CParamAddressBase;
class CParamAddressKey;
class CParamDescriptor;
class CParamListView;
class CParamTabView;
class CParamToolsView;
class CParamsView;
class CVelmoraDoc;
class QKeyEvent;
class QWidget;
class TiXmlElement;

// The view messages (WM_APP + n).
enum ViewMessage : uint32_t {
    WM_ADD_PARAM = 0x8001,
    WM_REMOVE_PARAM = 0x8002,
    WM_SELECT_PARAM = 0x8003,
    WM_RESET_PARAM_CURSOR = 0x8004,
    WM_UNITS_CHANGED = 0x8005,
    WM_LIVE_DATA_UPDATE = 0x8006,
    WM_LIVE_DATA_PAUSED = 0x8007,
    WM_PLAYBACK_POSITION = 0x8009,
    WM_GET_TOOLBAR_ID = 0x800A,
    WM_SHOW_PARAM_VALUES = 0x800B,
    WM_CLEAR_PARAMS = 0x800F,
    WM_PARAM_PROPS_CHANGED = 0x8010,
    WM_GET_PARAM = 0x8015,
    WM_SET_PARAM = 0x8016,
    WM_TAB_PARAMS_RESTORED = 0x801E,
    WM_ADD_TAB_PARAM = 0x801F,
    WM_REMOVE_TAB_PARAM = 0x8020,
    WM_COMM_RESULT = 0x8025,
    WM_GAUGE_THEME_CHANGED = 0x8029,
    WM_FORWARD_TO_GAUGES = 0x802A,
    WM_DESCRIPTIONS_CHANGED = 0x8031,
    WM_STEP_CURSOR = 0x8037,
};

// A parameter address in a message's wParam: the sender owns it; a receiver that keeps the
// parameter keeps its own copy.
inline uintptr_t AddressParam(const CParamAddressBase* address)
{
    return reinterpret_cast<uintptr_t>(address);
}
inline const CParamAddressBase* AddressOf(uintptr_t wParam)
{
    return reinterpret_cast<const CParamAddressBase*>(wParam);
}

// The readings of one parameter that a chart or gauge reports for its list row.
struct CParamRowUpdate
{
    enum Columns : int32_t { ValueOnly = 0, RangeOnly = 1, AllColumns = 2 };

    const CParamAddressBase* address = nullptr;
    int32_t columns = AllColumns;
    float value = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
    bool seek = false;
    int32_t time = 0;
};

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
    // One view message; the result is 0 unless the message asks a question.
    virtual intptr_t HandleViewMessage(ViewMessage /*message*/, uintptr_t /*wParam*/, intptr_t /*lParam*/)
    {
        return 0;
    }

    // A toolbar or menu command: true when the view served it. Commands reach the parameter
    // view before the window that holds it.
    virtual bool OnCommand(int /*command*/) { return false; }
    // False when the view does not serve the command; else its state.
    virtual bool QueryCommand(int /*command*/, CCommandState& /*state*/) const { return false; }

    // The time of the view's data cursor in milliseconds; -1 for a view without one.
    virtual int GetCursorTime() const { return -1; }

    QWidget* GetOwningView() const { return m_owningView; }
    CParamAddressBase* GetCurrentParam() const { return m_currentParam; }

    // The document, the container, the enclosing tab and a parameter's channel.
    CVelmoraDoc* GetDataDocument() const;
    CParamsView* GetParamsView() const;
    // The tab view that holds this view: the view itself or the nearest enclosing one.
    CParamTabView* GetParamTabView() const;
    // The document's first list view or tools view, in the order the tabs were made.
    CParamListView* GetParamListView() const;
    CParamToolsView* GetParamToolsView() const;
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
    // Offers a key to the document's playback keys; true when the document took it.
    bool OfferToPlaybackKeys(const QKeyEvent& event) const;

private:
    CParamAddressBase* m_currentParam = nullptr;
    QWidget* m_owningView;
};
