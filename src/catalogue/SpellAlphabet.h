#pragma once
#include <optional>
#include <string>

#include "catalogue/BaseModel.h"

// A letter of the spell catalogue with its one word.
class SpellAlphabet : public BaseModel {
public:
    explicit SpellAlphabet(JsonRecordPtr record);

    std::optional<std::string> Id() const;
    std::optional<std::string> CharClipName() const;
    std::optional<std::string> WordName() const;
    std::optional<std::string> WordClipName() const;
    std::optional<std::string> WordImageUrl() const;
    std::optional<std::string> WordClipUrl() const;
    // InvalidCastError unless a JSON boolean; false when absent.
    bool IsLoadByUrl() const;
    bool IsCanShow() const;
    void IsCanShow(bool value);
};
