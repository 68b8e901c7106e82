#pragma once
// An array kept in ascending order by a compare function, with a binary search that tells
// either where a value is or where it belongs. The chart's properties keep their parameter
// names in one.
#include "util/EventLog.h"

#include <string>
#include <vector>

template <class T>
class CSortedArray
{
public:
    // Negative when the first sorts before the second, positive after, 0 when equal.
    using Compare = int (*)(const T& first, const T& second);

    explicit CSortedArray(Compare compare = &DefaultCompare) : m_compare(compare) {}

    // For strings, a case-sensitive comparison: "B" sorts before "a".
    static int DefaultCompare(const T& first, const T& second)
    {
        if (first < second)
            return -1;
        return second < first ? 1 : 0;
    }

    // The index of an element equal to the value; otherwise the complement (~) of the index at
    // which the value belongs. high < 0 searches to the end.
    int Find(const T& value, int low = 0, int high = -1) const
    {
        const int size = GetSize();
        if (high < 0)
            high = size - 1;
        // The bounds are the caller's mistake; the search still stays within the elements.
        if (high >= size && g_EventLog.Assert(VLOG_PLACE, "CSortedArray::Find"))
            high = size - 1;
        if (low < 0 && g_EventLog.Assert(VLOG_PLACE, "CSortedArray::Find"))
            low = 0;
        if (size > 0 && low > high)
            g_EventLog.Assert(VLOG_PLACE, "CSortedArray::Find");
        int mid = 0;
        while (low <= high) {
            mid = (low + high) / 2;
            const int order = m_compare(m_elements[static_cast<size_t>(mid)], value);
            if (order < 0) {
                low = mid + 1;
                mid = low;
            } else if (order > 0) {
                high = mid - 1;
            } else {
                return mid;
            }
        }
        return -(mid + 1);
    }

    // Inserts count copies of the value before an equal element, or where it belongs; returns
    // the index of the first copy.
    int InsertSorted(const T& value, int count = 1)
    {
        int index = Find(value);
        if (index < 0)
            index = -(index + 1);
        m_elements.insert(m_elements.begin() + index, static_cast<size_t>(count > 0 ? count : 0), value);
        return index;
    }

    int GetSize() const { return static_cast<int>(m_elements.size()); }
    const T& operator[](int index) const { return m_elements[static_cast<size_t>(index)]; }
    void RemoveAt(int index) { m_elements.erase(m_elements.begin() + index); }
    void RemoveAll() { m_elements.clear(); }
    const std::vector<T>& GetElements() const { return m_elements; }

private:
    std::vector<T> m_elements;
    Compare m_compare;
};
