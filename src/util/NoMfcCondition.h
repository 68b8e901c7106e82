#pragma once
// A condition on which threads wait, releasing an outside mutex meanwhile, until another
// thread signals it. Built from a waiter count, a manual-reset event and a mutex that guards
// the count. The event starts signalled, so the first wait returns at once; a signal with
// nobody waiting is not kept. Waiters therefore wait in a loop that tests their own condition
// again after each wake-up, with a short time-out.
#include "util/NoMfcEvent.h"
#include "util/NoMfcMutex.h"

#include <cstdint>

class CNoMfcCondition
{
public:
    CNoMfcCondition();

    // The caller holds outside once; it is released during the wait and held again afterwards.
    void Wait(CNoMfcMutex& outside, uint32_t ms);
    // Wakes every waiter; returns whether anybody waited.
    bool Signal();

private:
    int m_waiters = 0;
    CNoMfcEvent m_event;
    CNoMfcMutex m_countLock;
};
