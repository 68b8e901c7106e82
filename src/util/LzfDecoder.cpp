#include "util/LzfDecoder.h"

#include <algorithm>
#include <cstring>

namespace {

// The farthest a back reference reaches.
const size_t kHistory = size_t(1) << 13;
// The output goes on this much at a time: small enough that the window is used again rather
// than mapped afresh for each stream.
const size_t kSlice = size_t(1) << 16;
// The most one instruction gives.
const size_t kMaxInstructionOutput = (1 << 8) + (1 << 3);
const size_t kWindowSize = kHistory + kSlice + kMaxInstructionOutput;
const unsigned kMaxLiteralControl = (1 << 5) - 1;

// The input bytes of the instruction that begins with the control byte.
size_t InstructionSize(uint8_t control)
{
    if (control <= kMaxLiteralControl)
        return size_t(control) + 2;
    return (control >> 5) == 7 ? 3 : 2;
}

} // namespace

CLzfDecoder::CLzfDecoder(uint64_t expected, Sink sink)
    : m_expected(expected)
    , m_sink(std::move(sink))
    , m_window(new uint8_t[kWindowSize])
{
}

CLzfDecoder::~CLzfDecoder() = default;

bool CLzfDecoder::Write(const uint8_t* data, size_t size)
{
    if (m_damaged || m_stopped)
        return false;
    if (!DecodeCarry(data, size))
        return false;
    // A slice too short to complete the instruction a previous one began.
    if (m_carryFill > 0)
        return true;
    const size_t used = DecodeRun(data, size);
    if (m_damaged || m_stopped)
        return false;
    // What is left begins an instruction that the next slice completes.
    std::memcpy(m_carry, data + used, size - used);
    m_carryFill = size - used;
    return true;
}

bool CLzfDecoder::Finish()
{
    if (m_damaged || m_stopped)
        return false;
    if (m_carryFill > 0 || m_outputSize != m_expected)
        return Fail();
    return HandOn();
}

// Completes the instruction a previous slice began, from the front of the new one.
bool CLzfDecoder::DecodeCarry(const uint8_t*& data, size_t& size)
{
    if (m_carryFill == 0)
        return true;
    const size_t needed = InstructionSize(m_carry[0]);
    const size_t taken = std::min(needed - m_carryFill, size);
    std::memcpy(m_carry + m_carryFill, data, taken);
    m_carryFill += taken;
    data += taken;
    size -= taken;
    if (m_carryFill < needed)
        return true;
    m_carryFill = 0;
    return DecodeRun(m_carry, needed) == needed;
}

// Decodes the whole instructions at the front of the input; returns the bytes they took.
size_t CLzfDecoder::DecodeRun(const uint8_t* in, size_t size)
{
    uint8_t* const window = m_window.get();
    const uint8_t* ip = in;
    const uint8_t* const end = in + size;
    // The window holds the last m_fill bytes of the output.
    uint64_t windowStart = m_outputSize - m_fill;
    uint8_t* op = window + m_fill;
    uint64_t left = m_expected - m_outputSize;
    while (ip < end) {
        if (static_cast<size_t>(op - window) >= kHistory + kSlice) {
            m_outputSize = windowStart + static_cast<uint64_t>(op - window);
            m_fill = static_cast<size_t>(op - window);
            if (!HandOn())
                return static_cast<size_t>(ip - in);
            windowStart = m_outputSize - m_fill;
            op = window + m_fill;
        }
        const unsigned control = *ip;
        const size_t instruction = InstructionSize(static_cast<uint8_t>(control));
        if (static_cast<size_t>(end - ip) < instruction)
            break;
        if (control <= kMaxLiteralControl) {
            const size_t count = size_t(control) + 1;
            if (count > left) {
                Fail();
                break;
            }
            std::memcpy(op, ip + 1, count);
            op += count;
            left -= count;
        } else {
            size_t length = control >> 5;
            if (length == 7)
                length += ip[1];
            length += 2;
            const size_t offset = (size_t(control & 0x1F) << 8) + ip[instruction - 1] + 1;
            if (length > left || offset > windowStart + static_cast<uint64_t>(op - window)) {
                Fail();
                break;
            }
            const uint8_t* ref = op - offset;
            if (offset >= length) {
                std::memcpy(op, ref, length);
                op += length;
            } else {
                // The reference overlaps what it makes: a repeating pattern, byte by byte.
                for (size_t i = 0; i < length; ++i)
                    *op++ = *ref++;
            }
            left -= length;
        }
        ip += instruction;
    }
    m_outputSize = windowStart + static_cast<uint64_t>(op - window);
    m_fill = static_cast<size_t>(op - window);
    return static_cast<size_t>(ip - in);
}

// Hands on the output not handed on yet and keeps the history behind it.
bool CLzfDecoder::HandOn()
{
    uint8_t* const window = m_window.get();
    if (m_fill > m_sliceStart && !m_sink(reinterpret_cast<const char*>(window + m_sliceStart), m_fill - m_sliceStart)) {
        m_stopped = true;
        return false;
    }
    const size_t keep = std::min(m_fill, kHistory);
    std::memmove(window, window + m_fill - keep, keep);
    m_fill = keep;
    m_sliceStart = keep;
    return true;
}

bool CLzfDecoder::Fail()
{
    m_damaged = true;
    return false;
}
