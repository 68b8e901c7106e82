#include "data/TextWindow.h"

#include <algorithm>

namespace {

bool IsHigh(char c)
{
    return (static_cast<unsigned char>(c) & 0x80) != 0;
}

} // namespace

void CTextWindow::Reset(bool twoByteHighBytes)
{
    m_twoByteHighBytes = twoByteHighBytes;
    m_carry.clear();
    m_carry.shrink_to_fit();
    m_carryFront = 0;
    m_carryBase = 0;
    m_slice = nullptr;
    m_sliceSize = 0;
    m_sliceBase = 0;
    m_head.clear();
    m_blockStarts.clear();
    m_blockStarts.shrink_to_fit();
    m_held = 0;
    m_copied = 0;
    m_walk = Walk();
    m_walked = 0;
}

void CTextWindow::Append(const char* data, size_t size)
{
    // What was not kept of the slice before is gone.
    m_sliceBase = End();
    m_slice = data;
    m_sliceSize = size;
    if (m_head.size() < kHeadBytes)
        m_head.append(data, std::min(size, kHeadBytes - m_head.size()));
    if (m_twoByteHighBytes)
        NoteBlocks(data, size);
}

// A block at a time, each counted in one pass the compiler makes wide.
void CTextWindow::NoteBlocks(const char* data, size_t size)
{
    for (size_t i = 0; i < size;) {
        const size_t intoBlock = (m_sliceBase + i) % kBlockBytes;
        if (intoBlock == 0)
            m_blockStarts.push_back(m_held);
        const size_t end = std::min(size, i + (kBlockBytes - intoBlock));
        m_held += (end - i) + static_cast<size_t>(std::count_if(data + i, data + end, IsHigh));
        i = end;
    }
}

void CTextWindow::Keep(size_t offset)
{
    // FromParser walks from the start of the offset's block.
    if (m_twoByteHighBytes)
        offset -= offset % kBlockBytes;
    offset = std::clamp(offset, m_carryBase, End());
    DropFront(offset);
    // Only the slice's part is new; what was kept before stays where it is.
    const size_t from = std::max(offset, m_sliceBase);
    m_carry.append(m_slice + (from - m_sliceBase), End() - from);
    m_copied += End() - from;
    m_carryBase = offset;
    m_sliceBase = End();
    m_slice = nullptr;
    m_sliceSize = 0;
}

// Lets go of the kept bytes before offset. They are moved out only once they outweigh those
// that stay, so each byte kept is moved about once however often the front moves.
void CTextWindow::DropFront(size_t offset)
{
    const size_t held = m_carry.size() - m_carryFront;
    m_carryFront += std::min(offset - m_carryBase, held);
    const size_t stays = m_carry.size() - m_carryFront;
    if (m_carryFront <= stays)
        return;
    m_copied += stays;
    // The store of a long element read from its own text is given back once it ends.
    if (m_carry.capacity() > kShrinkBytes && stays < m_carry.capacity() / 4)
        std::string(m_carry, m_carryFront).swap(m_carry);
    else
        m_carry.erase(0, m_carryFront);
    m_carryFront = 0;
}

char CTextWindow::At(size_t offset) const
{
    if (offset >= m_sliceBase)
        return m_slice[offset - m_sliceBase];
    return CarryAt(offset);
}

std::string CTextWindow::Text(size_t start, size_t end) const
{
    std::string text;
    text.reserve(end - start);
    if (start < m_sliceBase)
        text.append(m_carry, m_carryFront + (start - m_carryBase), std::min(end, m_sliceBase) - start);
    if (end > m_sliceBase) {
        const size_t from = std::max(start, m_sliceBase);
        text.append(m_slice + (from - m_sliceBase), end - from);
    }
    return text;
}

bool CTextWindow::FindOpenBefore(size_t offset, size_t& open) const
{
    for (size_t pos = std::min(offset, End()); pos > m_carryBase; --pos) {
        if (At(pos - 1) == '<') {
            open = pos - 1;
            return true;
        }
    }
    return false;
}

size_t CTextWindow::FromParser(size_t held) const
{
    if (!m_twoByteHighBytes || m_blockStarts.empty())
        return held;
    const size_t block = BlockOf(held);
    Walk walk{block, block * kBlockBytes, m_blockStarts[block]};
    // A place the window no longer holds is no place in it.
    if (walk.offset < m_carryBase)
        return End();
    // On from the last walk where it stopped before the place, in the same block.
    if (m_walk.block == block && m_walk.held <= held && m_walk.offset >= walk.offset)
        walk = m_walk;
    const size_t from = walk.offset;
    for (; walk.held < held && walk.offset < End(); ++walk.offset)
        walk.held += IsHigh(At(walk.offset)) ? 2 : 1;
    m_walked += walk.offset - from;
    m_walk = walk;
    return walk.offset;
}

// The block of the parser's offset: most often the one the last walk was in, else found among all.
size_t CTextWindow::BlockOf(size_t held) const
{
    const size_t next = m_walk.block + 1;
    if (next <= m_blockStarts.size() && m_blockStarts[m_walk.block] <= held &&
        (next == m_blockStarts.size() || held < m_blockStarts[next]))
        return m_walk.block;
    return static_cast<size_t>(std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(), held) -
                               m_blockStarts.begin()) -
           1;
}
