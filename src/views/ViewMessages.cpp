#include "views/ViewMessages.h"

std::optional<ViewMessage> MessageWithoutPayload(ViewMessageId id)
{
    switch (id) {
    case WM_RESET_PARAM_CURSOR: return ViewMsg::ResetParamCursor{};
    case WM_UNITS_CHANGED: return ViewMsg::UnitsChanged{};
    case WM_LIVE_DATA_UPDATE: return ViewMsg::LiveDataUpdate{};
    case WM_LIVE_DATA_PAUSED: return ViewMsg::LiveDataPaused{};
    case WM_CLEAR_PARAMS: return ViewMsg::ClearParams{};
    case WM_TAB_PARAMS_RESTORED: return ViewMsg::TabParamsRestored{};
    case WM_GAUGE_THEME_CHANGED: return ViewMsg::GaugeThemeChanged{};
    case WM_DESCRIPTIONS_CHANGED: return ViewMsg::DescriptionsChanged{};
    default: return std::nullopt;
    }
}
