/*
 * Keeps an observer registered with at most one log, leaving the old log before joining the new
 * one.
 */
#include "data/LogDataObserver.h"

#include "data/LogData.h"

CLogDataObserver::~CLogDataObserver()
{
    ObserveLog(nullptr);
}

void CLogDataObserver::ObserveLog(CLogData* log)
{
    if (log == m_log)
        return;
    if (m_log)
        m_log->RemoveObserver(this);
    m_log = log;
    if (m_log)
        m_log->AddObserver(this);
}
