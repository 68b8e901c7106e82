// The window a streaming parser reads a text through: what it keeps of the slices before the
// current one is the text byte for byte, and keeping it costs writes in proportion to the text,
// however many slices an element read from its own text spans.
#include "data/TextWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

const size_t kSliceBytes = 1000;
const size_t kSlices = 400;

// A text of tags and words; with highBytes, a byte above 127 every few bytes.
std::string MakeText(bool highBytes)
{
    std::string text;
    for (size_t i = 0; text.size() < kSliceBytes * kSlices; ++i) {
        text += "<w n='" + std::to_string(i) + "'>word ";
        if (highBytes)
            text += "\xE9t\xE9 ";
        text += "</w>";
    }
    text.resize(kSliceBytes * kSlices);
    return text;
}

// The parser's offset of a text offset, when it holds each byte above 127 as two.
size_t HeldOffset(const std::string& text, size_t offset)
{
    size_t held = offset;
    for (size_t i = 0; i < offset; ++i)
        held += (static_cast<unsigned char>(text[i]) & 0x80) ? 1 : 0;
    return held;
}

struct KeepCase
{
    const char* what;
    bool highBytes;
    // Where the kept text starts once the window ends at end.
    std::function<size_t(size_t end)> keepFrom;
};

} // namespace

TEST(TextWindowTest, KeepsTheTextByteForByteAndWritesItAboutOnce)
{
    const KeepCase cases[] = {
        {"an element read from its own text from the first byte on", false, [](size_t) { return size_t(0); }},
        {"an element that starts inside the second slice", false, [](size_t) { return kSliceBytes + 17; }},
        {"an element of bytes above 127 held as two each", true, [](size_t) { return size_t(5000); }},
        {"elements of eight slices, one after the other", false,
         [](size_t end) { return (end - 1) - (end - 1) % (8 * kSliceBytes); }},
        {"the last eight slices and a bit, the front moving each slice", false,
         [](size_t end) { return end < 8 * kSliceBytes + 3 ? 0 : end - 8 * kSliceBytes - 3; }},
        {"the last eight slices of bytes above 127", true,
         [](size_t end) { return end < 8 * kSliceBytes + 3 ? 0 : end - 8 * kSliceBytes - 3; }},
        {"a tag's start alone", false, [](size_t end) { return end - 10; }},
    };
    for (const KeepCase& c : cases) {
        const std::string text = MakeText(c.highBytes);
        CTextWindow window;
        window.Reset(c.highBytes);
        for (size_t slice = 0; slice < kSlices; ++slice) {
            window.Append(text.data() + slice * kSliceBytes, kSliceBytes);
            const size_t end = window.End();
            // Up to the slice's last byte, as a start tag the parser has not read yet.
            const size_t from = std::min(c.keepFrom(end), end - 1);
            window.Keep(from);
            // The window ends where the slices end, and holds the kept text (from the start of
            // its block, with bytes above 127) however the slices cut it.
            ASSERT_EQ(window.End(), end) << c.what;
            ASSERT_TRUE(window.Holds(from)) << c.what << ", slice " << slice;
            ASSERT_EQ(window.Text(from, end), text.substr(from, end - from)) << c.what << ", slice " << slice;
            const size_t middle = from + (end - from) / 2;
            ASSERT_EQ(window.At(middle), text[middle]) << c.what << ", slice " << slice;
            if (c.highBytes) {
                ASSERT_EQ(window.FromParser(HeldOffset(text, middle)), middle) << c.what << ", slice " << slice;
            }
        }
        // Each byte is written when its slice is kept and moved at most once more as the front
        // goes, instead of all that is kept being copied again with each slice.
        EXPECT_LE(window.CopiedBytes(), 2 * text.size()) << c.what;
    }
}

// The parser is asked where it stands at every element, a little further on each time: each place
// is found right, and finding them all walks the text about once, not half a block for each.
TEST(TextWindowTest, FindsEachPlaceOfTheParserWalkingTheTextAboutOnce)
{
    const std::string text = MakeText(true);
    CTextWindow window;
    window.Reset(true);
    window.Append(text.data(), text.size());
    size_t asked = 0;
    size_t held = 0;
    for (size_t offset = 0; offset < text.size(); ++offset) {
        // Every place, and now and then the same place again and one a tag back.
        ASSERT_EQ(window.FromParser(held), offset);
        if (offset % 997 == 0) {
            ASSERT_EQ(window.FromParser(held), offset);
            const size_t back = offset < 10 ? 0 : offset - 10;
            ASSERT_EQ(window.FromParser(HeldOffset(text, back)), back);
            ASSERT_EQ(window.FromParser(held), offset);
            ++asked;
        }
        held += (static_cast<unsigned char>(text[offset]) & 0x80) ? 2 : 1;
    }
    // A step back walks again from the start of its block.
    EXPECT_LE(window.WalkedBytes(), 2 * text.size() + asked * 4096);
}
