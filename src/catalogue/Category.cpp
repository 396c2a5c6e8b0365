/*
 * Reads a category from two places: the descriptive fields come from the JSON record on each call,
 * while the count goes to LocalStorage under a key built from the record's id. An id of "7" gives
 * the key "Category_key_id_7", so the count belongs to the id and not to this object.
 */
#include "catalogue/Category.h"

#include "catalogue/Schema.h"
#include "platform/engine/Errors.h"
#include "prefs/LocalStorage.h"

using Keys = Schema::Categories;

Category::Category(JsonRecordPtr record) : BaseModel(std::move(record)) {}
std::optional<std::string> Category::Id() const { return GetString(Keys::Id); }
int32_t Category::Sequence() const { return GetInt(Keys::Sequence); }
std::optional<std::string> Category::Name() const { return GetString(Keys::Name); }
std::optional<std::string> Category::Description() const { return GetString(Keys::Description); }
int32_t Category::Cost() const { return GetInt(Keys::Cost); }
std::optional<std::string> Category::Quantity() const { return GetString(Keys::Quantity); }
std::optional<std::string> Category::ImageURL() const { return GetString(Keys::Url); }
std::optional<std::string> Category::TextureName() const { return GetString(Keys::TextureName); }
std::optional<std::string> Category::Type() const { return GetString(Keys::Type); }

int32_t Category::Count() const {
    const auto id = Id();
    if (!id) return 0;
    return LocalStorage::Instance().GetInt(COUNT_KEY_PREFIX + *id);
}

// Stores the value as given, with no lower bound; the card's remove button does its own check for
// zero.
void Category::Count(int32_t value) {
    const auto id = Id();
    if (!id) throw engine::ArgumentNullError("Id");
    LocalStorage::Instance().SetInt(COUNT_KEY_PREFIX + *id, value);
}
