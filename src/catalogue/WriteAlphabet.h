#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/BaseModel.h"

// A letter of the write catalogue.
class WriteAlphabet : public BaseModel {
public:
    explicit WriteAlphabet(JsonRecordPtr record);

    std::optional<std::string> Id() const;
    int32_t Sequence() const;
    std::optional<std::string> Name() const;
    std::optional<std::string> Description() const;
    std::optional<std::string> ClipName() const;
    bool IsCanShow() const;
    void IsCanShow(bool value);
};
