#include "data/ErrorBase.h"

bool CErrorBase::IsOK() const
{
    std::lock_guard<std::mutex> guard(m_errorLock);
    return m_errorText.empty();
}

std::string CErrorBase::GetErrorText() const
{
    std::lock_guard<std::mutex> guard(m_errorLock);
    return m_errorText;
}

bool CErrorBase::SetError(const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_errorLock);
    m_errorText = text;
    return false;
}

bool CErrorBase::ClearError()
{
    std::lock_guard<std::mutex> guard(m_errorLock);
    m_errorText.clear();
    return true;
}
