#pragma once
// The WM_COMM_RESULT relay ids of the live-data requests, which the document acts on.
#include <cstdint>

namespace LivePost {

constexpr uintptr_t ID_COMM_PID_SUPPORT_RESULT = 32820;
constexpr uintptr_t ID_COMM_PID_SUPPORT_INIT_FAILED = 32822;
// A relay id of its own, which no menu, toolbar or key command uses.
constexpr uintptr_t ID_COMM_PID_SUPPORT_FAILED = 32823;

} // namespace LivePost
