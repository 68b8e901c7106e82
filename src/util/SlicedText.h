#pragma once
// A long text written a piece at a time into a buffer that goes on to a receiver whenever it
// holds a slice, so that the whole text is never held at once and the buffer's memory is used
// again and again. Without a receiver the buffer keeps the whole text.
#include <cstddef>
#include <functional>
#include <string>

class CSlicedText
{
public:
    // Receives the text in order; each piece is valid during the call.
    using Receiver = std::function<void(const char* data, size_t size)>;

    // The whole text goes into text.
    explicit CSlicedText(std::string& text);
    explicit CSlicedText(Receiver receiver);
    CSlicedText(const CSlicedText&) = delete;
    CSlicedText& operator=(const CSlicedText&) = delete;

    // Where the next pieces are appended.
    std::string& Text() { return *m_text; }
    // Hands the text on once it holds a slice; writers call it between pieces.
    void Pass()
    {
        if (m_receiver && m_text->size() >= kSlice)
            HandOn();
    }
    // Hands on what is left.
    void Finish();

private:
    static const size_t kSlice = size_t(1) << 18;

    void HandOn();

    std::string m_own;
    std::string* m_text;
    Receiver m_receiver;
};
