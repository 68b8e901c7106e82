#include "util/SlicedText.h"

CSlicedText::CSlicedText(std::string& text) : m_text(&text) {}

CSlicedText::CSlicedText(Receiver receiver) : m_text(&m_own), m_receiver(std::move(receiver))
{
    // Room for a slice and the piece that carries the text past it.
    m_own.reserve(2 * kSlice);
}

void CSlicedText::Finish()
{
    if (m_receiver && !m_text->empty())
        HandOn();
}

void CSlicedText::HandOn()
{
    m_receiver(m_text->data(), m_text->size());
    m_text->clear();
}
