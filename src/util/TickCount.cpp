#include "util/TickCount.h"

#include <chrono>

uint32_t GetTickCount()
{
    using namespace std::chrono;
    const auto sinceStart = duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(sinceStart.count());
}
