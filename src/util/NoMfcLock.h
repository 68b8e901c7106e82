#pragma once
// Holds a CNoMfcMutex for the lifetime of the lock object.
#include "util/NoMfcMutex.h"

class CNoMfcLock
{
public:
    explicit CNoMfcLock(CNoMfcMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~CNoMfcLock() { m_mutex.Unlock(); }

    CNoMfcLock(const CNoMfcLock&) = delete;
    CNoMfcLock& operator=(const CNoMfcLock&) = delete;

private:
    CNoMfcMutex& m_mutex;
};
