/*
 * Gives bounds-checked access to a row's values by position or by column name, throwing when
 * nothing matches.
 */
#include "db/ResultRow.h"

#include "platform/engine/Errors.h"

ResultRow::ResultRow(std::shared_ptr<const std::vector<std::string>> columns, std::vector<DbValue> values)
    : columns_(std::move(columns)), values_(std::move(values)) {}

const DbValue& ResultRow::operator[](std::size_t index) const {
    if (index >= values_.size())
        throw engine::IndexOutOfRangeError("column " + std::to_string(index) + " of a row of " +
                                           std::to_string(values_.size()));
    return values_[index];
}

const DbValue& ResultRow::operator[](const std::string& column) const {
    // A null name list goes straight to the throw. With duplicate names the first match wins, and
    // a name past the last value is not matched.
    if (columns_)
        for (std::size_t i = 0; i < columns_->size() && i < values_.size(); ++i)
            if ((*columns_)[i] == column) return values_[i];
    throw engine::KeyNotFoundError("The row has no column '" + column + "'");
}
