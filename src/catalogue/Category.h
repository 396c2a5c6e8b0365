#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/BaseModel.h"

// One category of the category catalogue. Count lives in LocalStorage, not in the document.
class Category : public BaseModel {
public:
    static inline const std::string COUNT_KEY_PREFIX = "Category_key_id_";

    explicit Category(JsonRecordPtr record);

    std::optional<std::string> Id() const;
    int32_t Sequence() const;
    std::optional<std::string> Name() const;
    std::optional<std::string> Description() const;
    int32_t Cost() const;
    std::optional<std::string> Quantity() const;
    std::optional<std::string> ImageURL() const;
    std::optional<std::string> TextureName() const;
    std::optional<std::string> Type() const;

    // Read and written through LocalStorage under "Category_key_id_" + Id every time; 0 when
    // never written. A category without an id has no count: it reads 0 and refuses a write.
    int32_t Count() const;
    void Count(int32_t value);
};
