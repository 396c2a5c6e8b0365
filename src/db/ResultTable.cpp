/*
 * Builds a table whose rows share one column-name list, copied on the first AddRow; names passed
 * later are ignored.
 */
#include "db/ResultTable.h"

const std::vector<std::string>& ResultTable::Columns() const {
    static const std::vector<std::string> kNone;
    return columns_ ? *columns_ : kNone;
}

void ResultTable::AddRow(const std::vector<std::string>& columns, std::vector<DbValue> values) {
    if (!columns_) columns_ = std::make_shared<const std::vector<std::string>>(columns);
    rows_.emplace_back(columns_, std::move(values));
}
