#include "data/ParamInfoEx.h"

void CParamInfoEx::SetWindow(int32_t firstIndex, float firstTime, int32_t lastIndex, float lastTime)
{
    m_firstIndex = firstIndex;
    m_firstTime = firstTime;
    m_lastIndex = lastIndex;
    m_lastTime = lastTime;
    m_windowValid = true;
}

void CParamInfoEx::ClearWindow()
{
    m_firstIndex = 0;
    m_firstTime = 0.0f;
    m_lastIndex = 0;
    m_lastTime = 0.0f;
    m_windowValid = false;
}
