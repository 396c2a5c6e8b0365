#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The rows of a database file read straight from its pages, for the rows a damaged inner page
// hides from every query: each cell of each leaf page (and each inner page of an index, whose
// cells are rows too) that is not on the free list, decoded as SQLite lays records out. Cells
// that do not decode exactly are left out.
class PageSalvage {
public:
    struct Field {
        int type = 5;  // SQLITE_INTEGER (1), SQLITE_FLOAT (2), SQLITE_TEXT (3), SQLITE_BLOB (4) or SQLITE_NULL (5)
        int64_t integer = 0;
        double real = 0;
        std::string bytes;
    };
    struct Record {
        bool tableRow = false;  // a row of a table with rowids (else of an index or a table without)
        int64_t rowid = 0;
        std::vector<Field> fields;
    };

    // Every record found, in page order; none when the file cannot be read or is no database.
    static std::vector<Record> Read(const std::string& path);
};
