#include "xml/XmlReferenceMend.h"

#include "util/TextHelpers.h"
#include "xml/XmlCharacterReference.h"
#include "xml/XmlLeftOutReferences.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A part of a text: bytes as they stand, markup the parser decodes to one ASCII character (an
// entity, a reference below 128), an unknown entity's '&', which the parser drops, or a
// reference to mend.
struct Piece
{
    enum class Kind { Bytes, Verbatim, DroppedAmpersand, Reference };
    Kind kind;
    size_t begin;
    size_t end;
    // The character the piece stands for: a Verbatim piece's, a Reference's code.
    unsigned long code;
};

// The piece that starts at pos, within a run that ends at runEnd.
Piece PieceAt(const std::string& text, size_t pos, size_t runEnd)
{
    if (text[pos] != '&') {
        const void* ampersand = std::memchr(text.data() + pos, '&', runEnd - pos);
        const size_t next = ampersand ? static_cast<size_t>(static_cast<const char*>(ampersand) - text.data()) : runEnd;
        return Piece{Piece::Kind::Bytes, pos, next, 0};
    }
    CXmlCharacterReference reference;
    if (CXmlCharacterReference::StartsAt(text, pos) && CXmlCharacterReference::Read(text, pos, reference)) {
        const bool asItStands = reference.NamesACharacter() && reference.code < 0x80;
        return Piece{asItStands ? Piece::Kind::Verbatim : Piece::Kind::Reference, pos, reference.end, reference.code};
    }
    CXmlNamedEntity entity;
    if (CXmlNamedEntity::Read(text, pos, entity))
        return Piece{Piece::Kind::Verbatim, pos, entity.end, static_cast<unsigned char>(entity.character)};
    return Piece{Piece::Kind::DroppedAmpersand, pos, pos + 1, 0};
}

// Hands each piece of the run to visit, in the order of the text; nothing is gathered, since a
// run may hold millions of them.
template <typename Visit>
void ForEachPiece(const std::string& text, const CXmlReferenceRun& run, Visit visit)
{
    for (size_t pos = run.begin; pos < run.end;) {
        const Piece piece = PieceAt(text, pos, run.end);
        visit(piece);
        pos = piece.end;
    }
}

// The references a mend leaves out, told in one line of the event log however many there are
// (XmlLeftOutReferences.h).
class CLeftOutReferences
{
public:
    explicit CLeftOutReferences(const std::string& text) : m_text(text) {}
    CLeftOutReferences(const CLeftOutReferences&) = delete;
    CLeftOutReferences& operator=(const CLeftOutReferences&) = delete;

    void Add(const Piece& piece)
    {
        if (m_count++ == 0)
            m_first = piece;
    }

    void Report() const { CXmlLeftOutReferences::TellOfText(m_text, m_count, m_first.begin, m_first.end); }

private:
    const std::string& m_text;
    size_t m_count = 0;
    Piece m_first{Piece::Kind::Reference, 0, 0, 0};
};

// Whether the parser reads the bytes between the references to mend as UTF-8 characters: what
// the text shows is what the program would show of those bytes.
bool BytesAreUtf8(const std::string& text, const CXmlReferenceRun& run)
{
    std::string stretch;
    bool utf8 = true;
    ForEachPiece(text, run, [&](const Piece& piece) {
        if (piece.kind == Piece::Kind::Reference) {
            utf8 = utf8 && IsUtf8(stretch);
            stretch.clear();
        } else if (piece.kind == Piece::Kind::Bytes) {
            stretch.append(text, piece.begin, piece.end - piece.begin);
        } else if (piece.kind == Piece::Kind::Verbatim) {
            stretch += static_cast<char>(piece.code);
        }
    });
    return utf8 && IsUtf8(stretch);
}

bool NamesACharacter(const Piece& piece)
{
    return CXmlCharacterReference{piece.code, 0}.NamesACharacter();
}

// The text becomes UTF-8: its bytes keep the characters the program showed of them, and each
// reference adds the character it names.
void AppendByteRun(std::string& out, const std::string& text, const CXmlReferenceRun& run, CLeftOutReferences& leftOut)
{
    const bool bytesUtf8 = BytesAreUtf8(text, run);
    ForEachPiece(text, run, [&](const Piece& piece) {
        switch (piece.kind) {
        case Piece::Kind::Verbatim: out.append(text, piece.begin, piece.end - piece.begin); break;
        case Piece::Kind::DroppedAmpersand: break;
        case Piece::Kind::Bytes:
            if (bytesUtf8) {
                out.append(text, piece.begin, piece.end - piece.begin);
                break;
            }
            for (size_t at = piece.begin; at < piece.end; ++at)
                AppendUtf8(out, static_cast<unsigned char>(text[at]));
            break;
        case Piece::Kind::Reference:
            if (NamesACharacter(piece))
                AppendUtf8(out, static_cast<char32_t>(piece.code));
            else
                leftOut.Add(piece);
            break;
        }
    });
}

// Read by UTF-8 characters, the parser reads every reference right but those to no character.
void AppendUtf8Run(std::string& out, const std::string& text, const CXmlReferenceRun& run, CLeftOutReferences& leftOut)
{
    ForEachPiece(text, run, [&](const Piece& piece) {
        if (piece.kind == Piece::Kind::DroppedAmpersand)
            return;
        if (piece.kind == Piece::Kind::Reference && !NamesACharacter(piece))
            leftOut.Add(piece);
        else
            out.append(text, piece.begin, piece.end - piece.begin);
    });
}

} // namespace

std::string CXmlReferenceMend::Apply(const std::string& text, const std::vector<CXmlReferenceRun>& runs)
{
    if (runs.empty())
        return text;
    std::string mended;
    mended.reserve(text.size());
    CLeftOutReferences leftOut(text);
    size_t done = 0;
    for (const CXmlReferenceRun& run : runs) {
        mended.append(text, done, run.begin - done);
        if (run.utf8)
            AppendUtf8Run(mended, text, run, leftOut);
        else
            AppendByteRun(mended, text, run, leftOut);
        done = run.end;
    }
    mended.append(text, done, std::string::npos);
    leftOut.Report();
    return mended;
}
