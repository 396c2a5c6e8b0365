#include "catalogue/WriteAlphabet.h"

#include "catalogue/CanShowFlag.h"
#include "catalogue/Schema.h"

using Keys = Schema::WriteAlphabets;

WriteAlphabet::WriteAlphabet(JsonRecordPtr record) : BaseModel(std::move(record)) {}
std::optional<std::string> WriteAlphabet::Id() const { return GetString(Keys::Id); }
int32_t WriteAlphabet::Sequence() const { return GetInt(Keys::Sequence); }
std::optional<std::string> WriteAlphabet::Name() const { return GetString(Keys::Name); }
std::optional<std::string> WriteAlphabet::Description() const { return GetString(Keys::Description); }
std::optional<std::string> WriteAlphabet::ClipName() const { return GetString(Keys::ClipName); }
bool WriteAlphabet::IsCanShow() const { return CanShowFlag::Read(Id()); }
void WriteAlphabet::IsCanShow(bool value) { CanShowFlag::Write(Id(), value); }
