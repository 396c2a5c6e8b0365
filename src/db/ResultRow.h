#pragma once
#include <memory>
#include <string>
#include <vector>

#include "db/DbValue.h"

// The values of one row, by 0-based column index or by column name. Integers hold the low
// 32 bits of the stored value.
class ResultRow {
public:
    ResultRow(std::shared_ptr<const std::vector<std::string>> columns, std::vector<DbValue> values);

    std::size_t Size() const { return values_.size(); }
    // engine::IndexOutOfRangeError / engine::KeyNotFoundError when there is no such column.
    const DbValue& operator[](std::size_t index) const;
    const DbValue& operator[](const std::string& column) const;
    int Int(std::size_t index) const { return (*this)[index].AsInt(); }
    const std::vector<DbValue>& Values() const { return values_; }

private:
    std::shared_ptr<const std::vector<std::string>> columns_;
    std::vector<DbValue> values_;
};
