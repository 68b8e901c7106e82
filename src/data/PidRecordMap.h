#pragma once
// The PID records of a vehicle, keyed by address, module and set; the map owns them.
#include "data/PidRecord.h"
#include "data/PidRecordKey.h"

#include <map>
#include <memory>

using CPidRecordMap = std::map<CPidRecordKey, std::unique_ptr<CPidRecord>>;

// The record of the key. A key without a set name finds the record of its address and module
// in whatever set: the one without a set name when there is one, else the first set in order.
CPidRecord* FindPidRecord(const CPidRecordMap& records, const CPidRecordKey& key);
