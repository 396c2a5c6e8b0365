#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "catalogue/BaseModel.h"
#include "catalogue/CanShowFlag.h"

// What a letter of the read and of the write catalogue both carry, read through the keys of
// its own catalogue's schema.
template <class Keys>
class LetterModel : public BaseModel {
public:
    explicit LetterModel(JsonRecordPtr record) : BaseModel(std::move(record)) {}

    std::optional<std::string> Id() const { return GetString(Keys::Id); }
    int32_t Sequence() const { return GetInt(Keys::Sequence); }
    std::optional<std::string> Name() const { return GetString(Keys::Name); }
    std::optional<std::string> Description() const { return GetString(Keys::Description); }
    std::optional<std::string> ClipName() const { return GetString(Keys::ClipName); }
    bool IsCanShow() const { return CanShowFlag::Read(Id()); }
    void IsCanShow(bool value) { CanShowFlag::Write(Id(), value); }
};
