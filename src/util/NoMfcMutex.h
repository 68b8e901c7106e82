#pragma once
// A recursive mutex: the thread that holds it may lock it again and must unlock it as often.
// The ring buffers and the live-data packet list lock with it.
#include <pthread.h>

class CNoMfcMutex
{
public:
    CNoMfcMutex();
    ~CNoMfcMutex();

    CNoMfcMutex(const CNoMfcMutex&) = delete;
    CNoMfcMutex& operator=(const CNoMfcMutex&) = delete;

    // Waits without time limit; true when the mutex is held.
    bool Lock();
    // False when the calling thread does not hold the mutex.
    bool Unlock();

private:
    pthread_mutex_t m_mutex;
};
