#include "util/NoMfcMutex.h"

CNoMfcMutex::CNoMfcMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

CNoMfcMutex::~CNoMfcMutex()
{
    pthread_mutex_destroy(&m_mutex);
}

bool CNoMfcMutex::Lock()
{
    return pthread_mutex_lock(&m_mutex) == 0;
}

bool CNoMfcMutex::Unlock()
{
    return pthread_mutex_unlock(&m_mutex) == 0;
}
