#include "data/PidRecordMap.h"

CPidRecord* FindPidRecord(const CPidRecordMap& records, const CPidRecordKey& key)
{
    // An empty set name orders first, so the search lands on the first record of the address
    // and module whether or not the key names a set.
    const auto found = records.lower_bound(key);
    if (found == records.end() || !found->first.Matches(key))
        return nullptr;
    return found->second.get();
}
