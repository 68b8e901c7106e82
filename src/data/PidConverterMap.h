#pragma once
// The converters of the current vehicle by converter id; the map owns them.
#include "data/PidConverter.h"

#include <cstdint>
#include <map>
#include <memory>

using CPidConverterMap = std::map<int32_t, std::unique_ptr<CPidConverter>>;
