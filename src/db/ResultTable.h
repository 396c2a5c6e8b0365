#pragma once
#include <memory>
#include <string>
#include <vector>

#include "db/ResultRow.h"

// The rows a statement yielded, in step order, with the column names of the first row.
class ResultTable {
public:
    // Empty when no row came back.
    const std::vector<std::string>& Columns() const;
    const std::vector<ResultRow>& Rows() const { return rows_; }
    std::size_t RowCount() const { return rows_.size(); }

    void AddRow(const std::vector<std::string>& columns, std::vector<DbValue> values);

private:
    std::shared_ptr<const std::vector<std::string>> columns_;
    std::vector<ResultRow> rows_;
};
