#include "xml/XmlReferenceMend.h"

#include "util/EventLog.h"
#include "util/TextHelpers.h"
#include "xml/XmlCharacterReference.h"

#include <algorithm>
#include <vector>

namespace {

// A part of a text: bytes as they stand, markup the parser decodes to one ASCII character (an
// entity, a reference below 128) or to none (an unknown entity), or a reference to mend.
struct Piece
{
    enum class Kind { Bytes, Verbatim, Reference };
    Kind kind;
    size_t begin;
    size_t end;
    // The character the piece stands for: a Verbatim piece's, 0 for none; a Reference's code.
    unsigned long code;
};

std::vector<Piece> SplitRun(const std::string& text, const CXmlReferenceRun& run)
{
    std::vector<Piece> pieces;
    size_t pos = run.begin;
    while (pos < run.end) {
        if (text[pos] != '&') {
            const size_t next = std::min(run.end, text.find('&', pos));
            pieces.push_back(Piece{Piece::Kind::Bytes, pos, next, 0});
            pos = next;
            continue;
        }
        CXmlCharacterReference reference;
        if (CXmlCharacterReference::StartsAt(text, pos) && CXmlCharacterReference::Read(text, pos, reference)) {
            const bool asItStands = reference.NamesACharacter() && reference.code < 0x80;
            pieces.push_back(
                Piece{asItStands ? Piece::Kind::Verbatim : Piece::Kind::Reference, pos, reference.end, reference.code});
            pos = reference.end;
            continue;
        }
        // A named entity, or an unknown one whose '&' the parser drops: either stays as it stands.
        CXmlNamedEntity entity;
        const bool named = CXmlNamedEntity::Read(text, pos, entity);
        const size_t end = named ? entity.end : pos + 1;
        pieces.push_back(
            Piece{Piece::Kind::Verbatim, pos, end, named ? static_cast<unsigned char>(entity.character) : 0u});
        pos = end;
    }
    return pieces;
}

int LineAt(const std::string& text, size_t pos)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

void NoteLeftOut(const std::string& text, const Piece& piece)
{
    g_EventLog.Warning(VLOG_PLACE, "CXmlReferenceMend",
                       "The character reference \"" + text.substr(piece.begin, piece.end - piece.begin) +
                           "\" at line " + std::to_string(LineAt(text, piece.begin)) +
                           " names no character a text can hold; it is left out of its text.");
}

// Whether the parser reads the bytes between the references to mend as UTF-8 characters: what
// the text shows is what the program would show of those bytes.
bool BytesAreUtf8(const std::string& text, const std::vector<Piece>& pieces)
{
    std::string stretch;
    for (const Piece& piece : pieces) {
        if (piece.kind == Piece::Kind::Reference) {
            if (!IsUtf8(stretch))
                return false;
            stretch.clear();
        } else if (piece.kind == Piece::Kind::Bytes) {
            stretch.append(text, piece.begin, piece.end - piece.begin);
        } else if (piece.code != 0) {
            stretch += static_cast<char>(piece.code);
        }
    }
    return IsUtf8(stretch);
}

// The text becomes UTF-8: its bytes keep the characters the program showed of them, and each
// reference adds the character it names.
void AppendByteRun(std::string& out, const std::string& text, const CXmlReferenceRun& run)
{
    const std::vector<Piece> pieces = SplitRun(text, run);
    const bool bytesUtf8 = BytesAreUtf8(text, pieces);
    for (const Piece& piece : pieces) {
        if (piece.kind == Piece::Kind::Verbatim) {
            out.append(text, piece.begin, piece.end - piece.begin);
        } else if (piece.kind == Piece::Kind::Bytes) {
            if (bytesUtf8) {
                out.append(text, piece.begin, piece.end - piece.begin);
                continue;
            }
            for (size_t at = piece.begin; at < piece.end; ++at)
                AppendUtf8(out, static_cast<unsigned char>(text[at]));
        } else if (CXmlCharacterReference{piece.code, 0}.NamesACharacter()) {
            AppendUtf8(out, static_cast<char32_t>(piece.code));
        } else {
            NoteLeftOut(text, piece);
        }
    }
}

// Read by UTF-8 characters, the parser reads every reference right but those to no character.
void AppendUtf8Run(std::string& out, const std::string& text, const CXmlReferenceRun& run)
{
    for (const Piece& piece : SplitRun(text, run)) {
        if (piece.kind != Piece::Kind::Reference || CXmlCharacterReference{piece.code, 0}.NamesACharacter())
            out.append(text, piece.begin, piece.end - piece.begin);
        else
            NoteLeftOut(text, piece);
    }
}

} // namespace

std::string CXmlReferenceMend::Apply(const std::string& text, const std::vector<CXmlReferenceRun>& runs)
{
    if (runs.empty())
        return text;
    std::string mended;
    mended.reserve(text.size());
    size_t done = 0;
    for (const CXmlReferenceRun& run : runs) {
        mended.append(text, done, run.begin - done);
        if (run.utf8)
            AppendUtf8Run(mended, text, run);
        else
            AppendByteRun(mended, text, run);
        done = run.end;
    }
    mended.append(text, done, std::string::npos);
    return mended;
}
