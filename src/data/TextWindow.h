#pragma once
// The part of a text handed over a slice at a time that a streaming parser may still ask about:
// the slice being parsed, and what the reader kept of the slices before (the tag the parser
// stopped in, an element being read from its own text). Offsets count from the start of the
// whole text. A parser that holds bytes above 127 as two each (ISO-8859-1 read into UTF-8)
// gives offsets into what it holds; FromParser maps them back.
// What is kept grows by appending each slice, and what is let go is dropped from its front only
// once it outweighs what stays, so an element read from its own text over many slices costs
// time in proportion to its size. The parser is asked where it stands once for each element or
// more, each time a little further on: FromParser walks on from where it stopped, so finding
// all the places of a block costs time in proportion to the block, not to its square.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CTextWindow
{
public:
    // An empty window; with twoByteHighBytes the parser holds each byte above 127 as two.
    void Reset(bool twoByteHighBytes);

    // The next slice; it must stay valid until Keep.
    void Append(const char* data, size_t size);
    // Keeps the bytes from offset on (at most those of the slices so far), so the slice may go.
    void Keep(size_t offset);

    size_t End() const { return m_sliceBase + m_sliceSize; }
    bool Holds(size_t offset) const { return offset >= m_carryBase && offset < End(); }
    char At(size_t offset) const;
    // The bytes from start to end, which the window must hold.
    std::string Text(size_t start, size_t end) const;
    // The last "<" before offset that the window holds; false when there is none.
    bool FindOpenBefore(size_t offset, size_t& open) const;
    // The first bytes of the text (up to 512), for what its declaration says.
    const std::string& Head() const { return m_head; }
    // The offset in the text of the parser's offset into what it holds; End() for a place the
    // window no longer holds.
    size_t FromParser(size_t held) const;
    // The bytes keeping has written into the window's own store since Reset: those of each
    // slice kept, and those moved when the front let go was dropped.
    size_t CopiedBytes() const { return m_copied; }
    // The bytes FromParser has stepped over since Reset.
    size_t WalkedBytes() const { return m_walked; }

private:
    static constexpr size_t kBlockBytes = 4096;
    static constexpr size_t kHeadBytes = 512;
    // A store this large that would hold less than a quarter of it is given back.
    static constexpr size_t kShrinkBytes = size_t(1) << 20;

    void NoteBlocks(const char* data, size_t size);
    size_t BlockOf(size_t held) const;
    void DropFront(size_t offset);
    char CarryAt(size_t offset) const { return m_carry[m_carryFront + (offset - m_carryBase)]; }

    bool m_twoByteHighBytes = false;
    // The bytes kept are m_carry from m_carryFront on; they start at m_carryBase in the text.
    std::string m_carry;
    size_t m_carryFront = 0;
    size_t m_carryBase = 0;
    const char* m_slice = nullptr;
    size_t m_sliceSize = 0;
    size_t m_sliceBase = 0;
    std::string m_head;
    // For each block of kBlockBytes of the text, the parser's offset of its start.
    std::vector<size_t> m_blockStarts;
    size_t m_held = 0;
    size_t m_copied = 0;
    // Where FromParser's last walk stopped: a text offset and the parser's offset of it, in
    // its block. A later place of the same block is walked to from there.
    struct Walk
    {
        size_t block = 0;
        size_t offset = 0;
        size_t held = 0;
    };
    mutable Walk m_walk;
    mutable size_t m_walked = 0;
};
