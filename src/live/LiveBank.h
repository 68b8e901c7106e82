#pragma once
// The parameters of one data packet of the stream ("bank"), in the order their values follow
// one another in the packet. The entries belong to the live-data engine's parameter list.
#include "data/LiveParamEntry.h"

#include <vector>

using LiveBank = std::vector<const LiveParamEntry*>;
using LiveBanks = std::vector<LiveBank>;
