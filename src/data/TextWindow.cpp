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
    m_carryBase = 0;
    m_slice = nullptr;
    m_sliceSize = 0;
    m_sliceBase = 0;
    m_head.clear();
    m_blockStarts.clear();
    m_blockStarts.shrink_to_fit();
    m_held = 0;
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

void CTextWindow::NoteBlocks(const char* data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if ((m_sliceBase + i) % kBlockBytes == 0)
            m_blockStarts.push_back(m_held);
        m_held += IsHigh(data[i]) ? 2 : 1;
    }
}

void CTextWindow::Keep(size_t offset)
{
    // FromParser walks from the start of the offset's block.
    if (m_twoByteHighBytes)
        offset -= offset % kBlockBytes;
    offset = std::clamp(offset, m_carryBase, End());
    std::string kept = Text(offset, End());
    m_carry.swap(kept);
    m_carryBase = offset;
    m_sliceBase = End();
    m_slice = nullptr;
    m_sliceSize = 0;
}

char CTextWindow::At(size_t offset) const
{
    if (offset >= m_sliceBase)
        return m_slice[offset - m_sliceBase];
    return m_carry[offset - m_carryBase];
}

std::string CTextWindow::Text(size_t start, size_t end) const
{
    std::string text;
    text.reserve(end - start);
    if (start < m_sliceBase)
        text.append(m_carry, start - m_carryBase, std::min(end, m_sliceBase) - start);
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
    const size_t block = static_cast<size_t>(std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(), held) -
                                             m_blockStarts.begin()) -
                         1;
    size_t offset = block * kBlockBytes;
    // A place the window no longer holds is no place in it.
    if (offset < m_carryBase)
        return End();
    for (size_t position = m_blockStarts[block]; position < held && offset < End(); ++offset)
        position += IsHigh(At(offset)) ? 2 : 1;
    return offset;
}
