/*
 * Gives typed access to a spell letter whose word fields lie flat in the same record, so there is
 * no nested word model. Fields are looked up on each call and nothing is cached here.
 */
#include "catalogue/SpellAlphabet.h"

#include "catalogue/CanShowFlag.h"
#include "catalogue/Schema.h"

using Keys = Schema::SpellAlphabets;

SpellAlphabet::SpellAlphabet(JsonRecordPtr record) : BaseModel(std::move(record)) {}
std::optional<std::string> SpellAlphabet::Id() const { return GetString(Keys::Id); }
std::optional<std::string> SpellAlphabet::CharClipName() const { return GetString(Keys::CharClipName); }
std::optional<std::string> SpellAlphabet::WordName() const { return GetString(Keys::WordName); }
std::optional<std::string> SpellAlphabet::WordClipName() const { return GetString(Keys::WordClipName); }
std::optional<std::string> SpellAlphabet::WordImageUrl() const { return GetString(Keys::WordImageUrl); }
std::optional<std::string> SpellAlphabet::WordClipUrl() const { return GetString(Keys::WordClipUrl); }
bool SpellAlphabet::IsLoadByUrl() const { return GetBool(Keys::IsLoadByUrl); }
// The flag is keyed by the bare id, so a spell letter with id "5" shares it with a read letter or
// word of id "5".
bool SpellAlphabet::IsCanShow() const { return CanShowFlag::Read(Id()); }
void SpellAlphabet::IsCanShow(bool value) { CanShowFlag::Write(Id(), value); }
