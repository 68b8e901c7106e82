#pragma once
// A chart's record of one plotted parameter: the display record and the window of samples the
// chart's visible time range holds.
#include "data/ParamInfo.h"

class CParamInfoEx : public CParamInfo
{
public:
    explicit CParamInfoEx(const CParamAddressBase* address = nullptr) : CParamInfo(address) {}

    // Times are in days on the chart's time axis.
    void SetWindow(int32_t firstIndex, float firstTime, int32_t lastIndex, float lastTime);
    void ClearWindow();
    bool IsWindowValid() const { return m_windowValid; }
    int32_t GetFirstIndex() const { return m_firstIndex; }
    float GetFirstTime() const { return m_firstTime; }
    int32_t GetLastIndex() const { return m_lastIndex; }
    float GetLastTime() const { return m_lastTime; }

private:
    int32_t m_firstIndex = 0;
    float m_firstTime = 0.0f;
    int32_t m_lastIndex = 0;
    float m_lastTime = 0.0f;
    bool m_windowValid = false;
};
