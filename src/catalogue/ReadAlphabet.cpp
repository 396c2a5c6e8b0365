/*
 * Reads a letter and its words from one shared JSON record. The word list is turned into models on
 * the first request and then reused, so callers receive the same word objects each time, and the
 * can-show filter works on that kept list.
 */
#include "catalogue/ReadAlphabet.h"

#include "catalogue/CanShowFlag.h"
#include "catalogue/Schema.h"
#include "util/Util.h"

using WordKeys = Schema::ReadAlphabets::Word;
using Keys = Schema::ReadAlphabets;

ReadAlphabet::Word::Word(JsonRecordPtr record) : BaseModel(std::move(record)) {}
std::optional<std::string> ReadAlphabet::Word::Id() const { return GetString(WordKeys::Id); }
std::optional<std::string> ReadAlphabet::Word::WordName() const { return GetString(WordKeys::Name); }
std::optional<std::string> ReadAlphabet::Word::WordClipName() const { return GetString(WordKeys::ClipName); }
std::optional<std::string> ReadAlphabet::Word::ImageUrl() const { return GetString(WordKeys::ImageUrl); }
std::optional<std::string> ReadAlphabet::Word::ClipUrl() const { return GetString(WordKeys::ClipUrl); }
bool ReadAlphabet::Word::IsCanShow() const { return CanShowFlag::Read(Id()); }
void ReadAlphabet::Word::IsCanShow(bool value) { CanShowFlag::Write(Id(), value); }

ReadAlphabet::ReadAlphabet(JsonRecordPtr record) : LetterModel(std::move(record)) {}
std::optional<std::string> ReadAlphabet::ArrayWord() const { return GetString(Keys::ArrayWord); }

const std::vector<ReadAlphabet::WordPtr>& ReadAlphabet::Words() {
    if (_Words) return *_Words;
    std::vector<WordPtr> words;
    if (const auto list = Get<JsonListPtr>(Keys::ArrayWord)) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const JsonValue& e = (*list)[i];
            // A null entry is let through and becomes a word without a record, so positions in the
            // result match those in the JSON list.
            if (!e.IsNull() && !e.IsRecord())
                throw engine::InvalidCastError("Word " + std::to_string(i) + " of letter '" + Id().value_or("") +
                                               "' is " + JsonValue::KindName(e.GetKind()) + ", not a record");
            words.push_back(std::make_shared<Word>(e.IsNull() ? JsonRecordPtr() : e.AsRecord()));
        }
    }
    // Assigned only after the whole list has converted; an exception above leaves the cache unset
    // rather than half filled.
    _Words = std::move(words);
    return *_Words;
}

// A word without an id passes the filter, and a word whose flag was never stored gets its default
// of true written here.
std::vector<ReadAlphabet::WordPtr> ReadAlphabet::GetListWordsCanShow() {
    return Util::FilterList(Words(), [](const WordPtr& w) { return w->IsCanShow(); });
}
