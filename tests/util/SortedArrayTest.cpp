#include "util/SortedArray.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CSortedArray<std::string> Array(const std::vector<std::string>& values)
{
    CSortedArray<std::string> array;
    for (const std::string& value : values)
        array.InsertSorted(value);
    return array;
}

} // namespace

TEST(SortedArray, FindGivesTheIndexOrTheComplementOfWhereTheValueBelongs)
{
    struct Case
    {
        std::vector<std::string> array;
        std::string value;
        int found;
    };
    const Case cases[] = {
        {{}, "a", -1},
        {{"b", "d"}, "a", -1}, // belongs at 0
        {{"b", "d"}, "b", 0},
        {{"b", "d"}, "c", -2}, // belongs at 1
        {{"b", "d"}, "d", 1},
        {{"b", "d"}, "e", -3}, // belongs at 2
        {{"a"}, "B", -1}, // case-sensitive: "B" sorts before "a"
        {{"B"}, "a", -2},
        {{"a", "b", "c", "d", "e"}, "e", 4},
        {{"a", "b", "c", "d", "e"}, "bb", -3},
    };
    for (const Case& c : cases) {
        const CSortedArray<std::string> array = Array(c.array);
        EXPECT_EQ(array.Find(c.value), c.found) << c.value << " in " << c.array.size() << " elements";
    }
}

TEST(SortedArray, InsertSortedPutsEqualValuesBeforeTheOneFound)
{
    CSortedArray<std::string> array = Array({"b", "d"});
    EXPECT_EQ(array.InsertSorted("c"), 1);
    EXPECT_EQ(array.GetElements(), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(array.InsertSorted("b"), 0);
    EXPECT_EQ(array.GetElements(), (std::vector<std::string>{"b", "b", "c", "d"}));
    EXPECT_EQ(array.InsertSorted("z", 2), 4);
    EXPECT_EQ(array.GetElements(), (std::vector<std::string>{"b", "b", "c", "d", "z", "z"}));
}

TEST(SortedArray, BoundsOutsideTheArrayAreReportedAndTheSearchStaysInside)
{
    const CSortedArray<std::string> array = Array({"b", "d"});
    CapturedLog log;
    EXPECT_EQ(array.Find("d", 0, 7), 1);
    EXPECT_EQ(array.Find("e", 0, 7), -3);
    EXPECT_EQ(array.Find("b", 1, 0), -1) << "an empty stretch finds nothing";
    EXPECT_EQ(log.CountContaining("CSortedArray::Find"), 3u);
}
