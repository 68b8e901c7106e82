#pragma once
// The program's clock: milliseconds since system start as 32 bits, wrapping after about
// 49.7 days. Time-outs and intervals compare ticks by unsigned subtraction, which stays
// correct across the wrap.
#include <cstdint>

uint32_t GetTickCount();
