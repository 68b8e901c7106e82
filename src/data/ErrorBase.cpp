#include "data/ErrorBase.h"

bool CErrorBase::SetError(const std::string& text)
{
    m_errorText = text;
    return false;
}

bool CErrorBase::ClearError()
{
    m_errorText.clear();
    return true;
}
