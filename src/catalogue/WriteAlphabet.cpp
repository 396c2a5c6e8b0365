/*
 * Turns the nested JSON lists of a write letter into strokes of float points. Both stroke sets go
 * through one reader, which checks the shape at each level and throws with the letter, key, stroke
 * and dot in the message. The lists are parsed anew on each call, so a caller that needs them
 * repeatedly should keep the result.
 */
#include "catalogue/WriteAlphabet.h"

#include "catalogue/Schema.h"

using Keys = Schema::WriteAlphabets;

namespace {
float Coordinate(const JsonValue& v, const std::string& where) {
    // Integers and doubles are separate JSON kinds, so a pair such as [1, 2.5] needs both
    // branches.
    if (v.IsInt()) return static_cast<float>(v.AsInt());
    if (v.IsDouble()) return static_cast<float>(v.AsDouble());
    throw engine::InvalidCastError(where + " holds a " + JsonValue::KindName(v.GetKind()) + ", not a number");
}

std::vector<WriteAlphabet::Stroke> ReadStrokes(const WriteAlphabet& letter, const char* key) {
    std::vector<WriteAlphabet::Stroke> out;
    const auto strokes = letter.Get<JsonListPtr>(key);
    // An absent key or a value that is not a list yields no strokes, not an error.
    if (!strokes) return out;
    const std::string at = "letter " + letter.Id().value_or("?") + " '" + key + "'";
    for (size_t s = 0; s < strokes->size(); ++s) {
        const JsonValue& stroke = (*strokes)[s];
        // Messages count from 1: the entry at index 0 is reported as stroke 1.
        if (!stroke.IsList()) throw engine::InvalidCastError(at + " stroke " + std::to_string(s + 1) + " is not a list");
        WriteAlphabet::Stroke dots;
        for (size_t d = 0; d < stroke.AsList()->size(); ++d) {
            const JsonValue& dot = (*stroke.AsList())[d];
            const std::string where = at + " stroke " + std::to_string(s + 1) + " dot " + std::to_string(d + 1);
            if (!dot.IsList() || dot.AsList()->size() != 2)
                throw engine::InvalidCastError(where + " is not an [x, y] pair");
            dots.push_back({Coordinate((*dot.AsList())[0], where), Coordinate((*dot.AsList())[1], where)});
        }
        out.push_back(std::move(dots));
    }
    return out;
}
}  // namespace

WriteAlphabet::WriteAlphabet(JsonRecordPtr record) : LetterModel(std::move(record)) {}
std::vector<WriteAlphabet::Stroke> WriteAlphabet::Strokes() const { return ReadStrokes(*this, Keys::Strokes); }
std::vector<WriteAlphabet::Stroke> WriteAlphabet::SmallStrokes() const { return ReadStrokes(*this, Keys::SmallStrokes); }
