#include "db/DatabaseRepair.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "db/PageSalvage.h"
#include "platform/engine/DamagedFile.h"
#include "platform/engine/DurableFile.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"

namespace fs = std::filesystem;

// Why a kill at any moment is safe (F the file, R = F + ".repair"):
// - While R is being built F stays where it is, untouched (read only). A kill leaves F and a
//   partial R: the next open finds R beside F, throws R away, finds F damaged again and builds
//   R anew from the same bytes, so it ends with what an uninterrupted repair gives.
// - R is committed, synced and its folder entry synced before F moves: R complete on the disk
//   is the only way F can go missing while R exists.
// - A kill after F moved aside and before R took its name leaves no F and a complete R: the
//   next open renames R into place (its journal, if any, is gone: it was committed).
// - F's journal files move after F; one left behind by a kill belongs to the damaged copy, not
//   to R, and is removed before R takes the name (applied to R it would damage it).
// - The renames are atomic; a power cut that loses one falls back to one of the states above.

namespace {

using Value = std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)>;
using Values = std::vector<Value>;

std::function<void(const std::string&)>& Hook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}
void Reached(const std::string& step) {
    if (Hook()) Hook()(step);
}

std::string Quoted(const std::string& name) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { Close(); }
    void Close() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt != nullptr; }
    void Bind(const Values& values, int from = 1) {
        for (std::size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_value(stmt, from + static_cast<int>(i), values[i].get());
    }
};

Values Columns(sqlite3_stmt* stmt, int from, int count) {
    Values out;
    for (int c = from; c < from + count; ++c)
        out.emplace_back(sqlite3_value_dup(sqlite3_column_value(stmt, c)), &sqlite3_value_free);
    return out;
}

// A value of its own, independent of any statement.
Value Integer(sqlite3_int64 v) {
    thread_local Connection scratch;
    if (!scratch.db) sqlite3_open_v2(":memory:", &scratch.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    Statement s(scratch.db, "SELECT ?1");
    sqlite3_bind_int64(s.stmt, 1, v);
    sqlite3_step(s.stmt);
    return Value(sqlite3_value_dup(sqlite3_column_value(s.stmt, 0)), &sqlite3_value_free);
}

std::string List(const std::vector<std::string>& names, const char* suffix = "") {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + Quoted(n) + suffix;
    return out;
}

std::string Placeholders(std::size_t n, int from = 1) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += (i ? ", ?" : "?") + std::to_string(from + static_cast<int>(i));
    return out;
}

// One table of the damaged file, copied in the order of its key (the rowid, or the primary key
// of a table without one), so that reading can go on past a page it cannot read.
class TableCopy {
public:
    TableCopy(sqlite3* from, sqlite3* to, std::string table, std::vector<std::string> columns,
              std::vector<std::string> keys)
        : from_(from), to_(to), table_(std::move(table)), columns_(std::move(columns)), keys_(std::move(keys)) {
        std::vector<std::string> target = columns_;
        if (keys_.size() == 1 && keys_[0] == "rowid") target.insert(target.begin(), "rowid");
        insert_ = std::make_unique<Statement>(to_, "INSERT OR IGNORE INTO " + Quoted(table_) + "(" + List(target) +
                                                       ") VALUES (" + Placeholders(target.size()) + ")");
        rowidTable_ = target.size() != columns_.size();
    }

    int64_t Run() {
        if (!*insert_) return 0;
        for (;;) {
            if (Scan(last_ ? Bound::After : Bound::None, last_ ? Copy(*last_) : Values{}) == SQLITE_DONE) break;
            // The row after the last one read has a payload that cannot be read, or the pages
            // after it cannot be reached: take what is left of that row, or look past them.
            if (auto next = NextKey()) {
                CopyColumnByColumn(*next);
                last_ = std::move(*next);
                continue;
            }
            if (!SkipAhead()) {
                ScanBackFromTheEnd();
                break;
            }
        }
        return copied_;
    }

private:
    enum class Bound { None, After, From };

    Values Copy(const Values& v) const {
        Values out;
        for (const auto& x : v) out.emplace_back(sqlite3_value_dup(x.get()), &sqlite3_value_free);
        return out;
    }
    static bool Same(const Values& a, const Values& b) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            const int type = sqlite3_value_type(a[i].get());
            if (type != sqlite3_value_type(b[i].get())) return false;
            if (type == SQLITE_INTEGER && sqlite3_value_int64(a[i].get()) != sqlite3_value_int64(b[i].get()))
                return false;
            if (type != SQLITE_INTEGER && type != SQLITE_NULL) {
                const int n = sqlite3_value_bytes(a[i].get());
                if (n != sqlite3_value_bytes(b[i].get()) ||
                    std::memcmp(sqlite3_value_blob(a[i].get()), sqlite3_value_blob(b[i].get()),
                                static_cast<std::size_t>(n)) != 0)
                    return false;
            }
        }
        return true;
    }
    std::string KeyList() const { return keys_.size() == 1 ? Quoted(keys_[0]) : "(" + List(keys_) + ")"; }
    std::string Order(const char* dir = "") const { return List(keys_, dir); }

    // Every row from the bound on, until the end or the first error; the SQLite result.
    int Scan(Bound bound, const Values& at, std::size_t prefix = 0) {
        if (prefix == 0) prefix = keys_.size();
        std::string sql = "SELECT " + List(keys_) + ", " + List(columns_) + " FROM " + Quoted(table_);
        if (bound != Bound::None) {
            const std::vector<std::string> head(keys_.begin(), keys_.begin() + static_cast<long>(prefix));
            sql += " WHERE (" + List(head) + (bound == Bound::After ? ") > (" : ") >= (") + Placeholders(prefix) + ")";
        }
        Statement scan(from_, sql + " ORDER BY " + Order());
        if (!scan) return sqlite3_errcode(from_);
        scan.Bind(at);
        int rc;
        while ((rc = sqlite3_step(scan.stmt)) == SQLITE_ROW) {
            Values key = Columns(scan.stmt, 0, static_cast<int>(keys_.size()));
            Values row = Columns(scan.stmt, static_cast<int>(keys_.size()), static_cast<int>(columns_.size()));
            Insert(key, row);
            last_ = std::move(key);
        }
        return rc;
    }

    // The key of the row after the last one read, reading no more of it than the key.
    std::optional<Values> NextKey() {
        std::string sql = "SELECT " + List(keys_) + " FROM " + Quoted(table_);
        if (last_) sql += " WHERE " + KeyList() + " > (" + Placeholders(keys_.size()) + ")";
        Statement s(from_, sql + " ORDER BY " + Order() + " LIMIT 1");
        if (!s) return std::nullopt;
        if (last_) s.Bind(*last_);
        if (sqlite3_step(s.stmt) != SQLITE_ROW) return std::nullopt;
        return Columns(s.stmt, 0, static_cast<int>(keys_.size()));
    }

    // A row whose whole payload cannot be read: each column that can be is kept, the others are
    // NULL (the row is dropped when its table refuses that).
    void CopyColumnByColumn(const Values& key) {
        Values row;
        for (const auto& column : columns_) {
            Statement s(from_, "SELECT " + Quoted(column) + " FROM " + Quoted(table_) + " WHERE " + KeyList() + " = (" +
                                   Placeholders(keys_.size()) + ")");
            if (s) s.Bind(key);
            if (s && sqlite3_step(s.stmt) == SQLITE_ROW)
                row.push_back(std::move(Columns(s.stmt, 0, 1)[0]));
            else
                row.emplace_back(nullptr, &sqlite3_value_free);
        }
        Insert(key, row);
    }

    // Whether a read starting at this bound gets past the unreadable pages.
    bool Readable(std::size_t prefix, const Values& at) {
        const std::vector<std::string> head(keys_.begin(), keys_.begin() + static_cast<long>(prefix));
        Statement s(from_, "SELECT " + List(columns_) + " FROM " + Quoted(table_) + " WHERE (" + List(head) + ") >= (" +
                               Placeholders(prefix) + ") ORDER BY " + Order() + " LIMIT 1");
        if (!s) return false;
        s.Bind(at);
        const int rc = sqlite3_step(s.stmt);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    // Looks for the first place after the last key read where reading works again: on each
    // integer key column, from the last one to the first, steps of growing size, then halving
    // back to the first readable value. False when there is none.
    bool SkipAhead() {
        for (std::size_t prefix = keys_.size(); prefix >= 1; --prefix) {
            Values at;
            if (last_)
                for (std::size_t i = 0; i + 1 < prefix; ++i)
                    at.emplace_back(sqlite3_value_dup((*last_)[i].get()), &sqlite3_value_free);
            else if (prefix > 1)
                continue;
            sqlite3_int64 base = -1;
            if (last_) {
                if (sqlite3_value_type((*last_)[prefix - 1].get()) != SQLITE_INTEGER) continue;
                base = sqlite3_value_int64((*last_)[prefix - 1].get());
            }
            auto probe = [&](sqlite3_int64 v) {
                Values bound = Copy(at);
                bound.push_back(Integer(v));
                return Readable(prefix, bound);
            };
            sqlite3_int64 failed = base;
            std::optional<sqlite3_int64> works;
            for (int bit = 0; bit < 63; ++bit) {
                const sqlite3_int64 step = sqlite3_int64{1} << bit;
                if (base > std::numeric_limits<sqlite3_int64>::max() - step) break;
                if (probe(base + step)) {
                    works = base + step;
                    break;
                }
                failed = base + step;
            }
            if (!works) continue;
            while (*works - failed > 1) {
                const sqlite3_int64 mid = failed + (*works - failed) / 2;
                (probe(mid) ? *works : failed) = mid;
            }
            Values bound = Copy(at);
            bound.push_back(Integer(*works));
            const auto before = last_ ? Copy(*last_) : Values{};
            const int rc = Scan(Bound::From, bound, prefix);
            if (rc == SQLITE_DONE) return true;
            // Read on past further damage from wherever that scan stopped, once it moved on.
            if (!last_ || (before.size() == last_->size() && Same(before, *last_))) return false;
            if (auto next = NextKey()) {
                CopyColumnByColumn(*next);
                last_ = std::move(*next);
            }
            return SkipAhead();
        }
        return false;
    }

    // Keys that cannot be stepped over (text, say): the rows from the end back to the last read.
    void ScanBackFromTheEnd() {
        std::string sql = "SELECT " + List(keys_) + ", " + List(columns_) + " FROM " + Quoted(table_);
        if (last_) sql += " WHERE " + KeyList() + " > (" + Placeholders(keys_.size()) + ")";
        Statement scan(from_, sql + " ORDER BY " + Order(" DESC"));
        if (!scan) return;
        if (last_) scan.Bind(*last_);
        while (sqlite3_step(scan.stmt) == SQLITE_ROW)
            Insert(Columns(scan.stmt, 0, static_cast<int>(keys_.size())),
                   Columns(scan.stmt, static_cast<int>(keys_.size()), static_cast<int>(columns_.size())));
    }

    void Insert(const Values& key, const Values& row) {
        sqlite3_reset(insert_->stmt);
        sqlite3_clear_bindings(insert_->stmt);
        int at = 1;
        if (rowidTable_) sqlite3_bind_value(insert_->stmt, at++, key[0].get());
        for (const auto& v : row) {
            if (v) sqlite3_bind_value(insert_->stmt, at, v.get());
            ++at;
        }
        const int rc = sqlite3_step(insert_->stmt);
        if (rc == SQLITE_DONE) {
            copied_ += sqlite3_changes(to_);
        } else if ((rc & 0xff) != SQLITE_CONSTRAINT) {
            throw engine::IOError(std::string("cannot write the repaired copy of table '") + table_ +
                                  "': " + sqlite3_errmsg(to_));
        }
        Reached("row");
    }

    sqlite3* from_;
    sqlite3* to_;
    std::string table_;
    std::vector<std::string> columns_;
    std::vector<std::string> keys_;
    std::unique_ptr<Statement> insert_;
    bool rowidTable_ = false;
    std::optional<Values> last_;
    int64_t copied_ = 0;
};

struct SchemaItem {
    std::string type, name, sql;
};

std::vector<SchemaItem> Schema(sqlite3* from) {
    std::vector<SchemaItem> items;
    Statement list(from, "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid");
    while (list && sqlite3_step(list.stmt) == SQLITE_ROW) {
        auto text = [&](int c) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(list.stmt, c));
            return std::string(t ? t : "");
        };
        SchemaItem item{text(0), text(1), text(2)};
        if (item.name.rfind("sqlite_", 0) == 0 || item.sql.empty()) continue;
        items.push_back(std::move(item));
    }
    return items;
}

// The columns a row is written with, and the key it is read in order of.
void Shape(sqlite3* from, const std::string& table, std::vector<std::string>& columns, std::vector<std::string>& keys,
           bool withoutRowid) {
    Statement info(from, "SELECT name, pk FROM pragma_table_info(?1) ORDER BY cid");
    if (!info) return;
    sqlite3_bind_text(info.stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::pair<int, std::string>> pk;
    while (sqlite3_step(info.stmt) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 0));
        columns.push_back(name);
        if (const int at = sqlite3_column_int(info.stmt, 1); at > 0) pk.emplace_back(at, name);
    }
    if (!withoutRowid) {
        keys = {"rowid"};
        return;
    }
    std::sort(pk.begin(), pk.end());
    for (auto& [at, name] : pk) keys.push_back(name);
}

void Exec(sqlite3* db, const std::string& sql, const std::string& what) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw engine::IOError("cannot " + what + ": " + message);
    }
}

std::optional<sqlite3_int64> Pragma(sqlite3* db, const char* name) {
    Statement s(db, std::string("PRAGMA ") + name);
    if (s && sqlite3_step(s.stmt) == SQLITE_ROW) return sqlite3_column_int64(s.stmt, 0);
    return std::nullopt;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

fs::path FolderOf(const std::string& path) {
    const fs::path p(path);
    return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

void Remove(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

struct TableShape {
    std::string name;
    std::vector<std::string> columns;
    bool withoutRowid = false;
    int rowidAlias = -1;  // the INTEGER PRIMARY KEY column, which a record stores as NULL
};

int RowidAlias(sqlite3* from, const std::string& table) {
    Statement info(from, "SELECT cid, type, pk FROM pragma_table_info(?1)");
    if (!info) return -1;
    sqlite3_bind_text(info.stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    int alias = -1, keys = 0;
    while (sqlite3_step(info.stmt) == SQLITE_ROW) {
        if (sqlite3_column_int(info.stmt, 2) == 0) continue;
        ++keys;
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 1));
        if (type && sqlite3_stricmp(type, "INTEGER") == 0) alias = sqlite3_column_int(info.stmt, 0);
    }
    return keys == 1 ? alias : -1;
}

// Rows that no query reaches (an inner page above them is unreadable), read from the pages
// themselves. Each goes to the one table its shape fits (a table with rowids for a table
// row, one without for an index row, with as many columns), or nowhere when more than one
// fits; rows already copied are kept as they are.
int64_t CopyUnreachable(const std::string& path, sqlite3* to, const std::vector<TableShape>& tables) {
    // Pages in the file may be older than those in its log.
    std::error_code ec;
    if (Exists(path + "-wal") && fs::file_size(path + "-wal", ec) > 0) return 0;
    std::map<std::pair<const TableShape*, std::size_t>, std::unique_ptr<Statement>> inserts;
    int64_t copied = 0;
    for (const auto& record : PageSalvage::Read(path)) {
        const TableShape* fit = nullptr;
        bool ambiguous = false;
        for (const auto& t : tables) {
            if (t.withoutRowid == record.tableRow) continue;
            // A table with rowids may have columns added after its older rows were written.
            const bool fits = record.tableRow ? record.fields.size() <= t.columns.size() && !record.fields.empty()
                                              : record.fields.size() == t.columns.size();
            if (!fits) continue;
            if (fit && fit->columns.size() == t.columns.size()) ambiguous = true;
            if (!fit || t.columns.size() < fit->columns.size()) {
                fit = &t;
                ambiguous = false;
            }
        }
        if (!fit || ambiguous) continue;
        auto& insert = inserts[{fit, record.fields.size()}];
        if (!insert) {
            std::vector<std::string> names(fit->columns.begin(),
                                           fit->columns.begin() + static_cast<long>(record.fields.size()));
            if (record.tableRow) names.insert(names.begin(), "rowid");
            insert = std::make_unique<Statement>(to, "INSERT OR IGNORE INTO " + Quoted(fit->name) + "(" + List(names) +
                                                         ") VALUES (" + Placeholders(names.size()) + ")");
        }
        if (!*insert) continue;
        sqlite3_stmt* st = insert->stmt;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        int at = 1;
        if (record.tableRow) sqlite3_bind_int64(st, at++, record.rowid);
        for (std::size_t i = 0; i < record.fields.size(); ++i, ++at) {
            const auto& f = record.fields[i];
            if (record.tableRow && static_cast<int>(i) == fit->rowidAlias && f.type == SQLITE_NULL)
                sqlite3_bind_int64(st, at, record.rowid);
            else if (f.type == SQLITE_INTEGER)
                sqlite3_bind_int64(st, at, f.integer);
            else if (f.type == SQLITE_FLOAT)
                sqlite3_bind_double(st, at, f.real);
            else if (f.type == SQLITE_TEXT)
                sqlite3_bind_text(st, at, f.bytes.data(), static_cast<int>(f.bytes.size()), SQLITE_TRANSIENT);
            else if (f.type == SQLITE_BLOB)
                sqlite3_bind_blob(st, at, f.bytes.data(), static_cast<int>(f.bytes.size()), SQLITE_TRANSIENT);
        }
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            copied += sqlite3_changes(to);
        else if ((rc & 0xff) != SQLITE_CONSTRAINT)
            throw engine::IOError("cannot write the repaired copy of table '" + fit->name + "': " + sqlite3_errmsg(to));
        Reached("row");
    }
    return copied;
}

// Builds the copy at `repair` from the file at `path`, committed and synced.
DatabaseRepair::Outcome Build(const std::string& path, const std::string& repair) {
    DatabaseRepair::Outcome outcome;
    Connection from;
    // Read only: the damaged file is left exactly as it is until the copy is done.
    const bool readable = sqlite3_open_v2(path.c_str(), &from.db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    Connection to;
    if (sqlite3_open_v2(repair.c_str(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw engine::IOError("cannot create the repair file '" + repair +
                              "': " + (to.db ? sqlite3_errmsg(to.db) : "out of memory"));
    sqlite3_extended_result_codes(to.db, 1);
    Exec(to.db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; BEGIN",
         "begin the repair file '" + repair + "'");
    Reached("begun");
    if (readable) {
        // As the file's own size says, not its header: a file cut short still shows its schema.
        sqlite3_exec(from.db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
        const auto items = Schema(from.db);
        std::vector<TableShape> shapes;
        // Tables first and their rows, then what is built over them: an index is made anew
        // from the rows, and a trigger must not fire on the copying.
        for (const auto& item : items) {
            if (item.type != "table" || item.sql.rfind("CREATE VIRTUAL", 0) == 0) continue;
            if (sqlite3_exec(to.db, item.sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) continue;
            ++outcome.tables;
            std::vector<std::string> columns, keys;
            std::string lower = item.sql;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            const bool withoutRowid = lower.find("without rowid") != std::string::npos;
            Shape(from.db, item.name, columns, keys, withoutRowid);
            if (columns.empty() || keys.empty()) continue;
            outcome.rows += TableCopy(from.db, to.db, item.name, columns, keys).Run();
            shapes.push_back({item.name, columns, withoutRowid, withoutRowid ? -1 : RowidAlias(from.db, item.name)});
        }
        outcome.rows += CopyUnreachable(path, to.db, shapes);
        {
            // AUTOINCREMENT counters never go back, so no id is handed out twice.
            Statement seq(from.db, "SELECT name, seq FROM sqlite_sequence");
            while (seq && sqlite3_step(seq.stmt) == SQLITE_ROW) {
                Statement up(to.db, "UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1");
                if (!up) break;
                sqlite3_bind_value(up.stmt, 1, sqlite3_column_value(seq.stmt, 0));
                sqlite3_bind_value(up.stmt, 2, sqlite3_column_value(seq.stmt, 1));
                sqlite3_step(up.stmt);
            }
        }
        for (const auto& item : items)
            if (item.type != "table") sqlite3_exec(to.db, item.sql.c_str(), nullptr, nullptr, nullptr);
        for (const char* header : {"user_version", "application_id"})
            if (const auto v = Pragma(from.db, header))
                Exec(to.db, std::string("PRAGMA ") + header + " = " + std::to_string(*v),
                     "set the repair file's header");
    }
    Exec(to.db, "COMMIT", "commit the repair file '" + repair + "'");
    to.Close();
    from.Close();
    engine::DurableFile::Sync(repair);
    engine::DurableFile::Sync(FolderOf(repair));
    return outcome;
}

}  // namespace

bool DatabaseRepair::IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void DatabaseRepair::SetStepHookForTesting(std::function<void(const std::string& step)> hook) {
    Hook() = std::move(hook);
}

bool DatabaseRepair::FinishInterrupted(const std::string& path) {
    const std::string repair = path + SUFFIX;
    if (!Exists(repair)) return false;
    if (Exists(path) || Exists(repair + "-journal")) {
        // Cut short before the swap: the damaged file (if still there) is repaired anew.
        Remove(repair + "-journal");
        Remove(repair);
        return false;
    }
    for (const char* suffix : {"-wal", "-journal", "-shm"}) Remove(path + suffix);
    if (std::rename(repair.c_str(), path.c_str()) != 0)
        throw engine::IOError("cannot move the repaired copy '" + repair + "' to '" + path +
                              "': " + std::strerror(errno));
    engine::DurableFile::Sync(FolderOf(path));
    engine::PlatformLog::Write("[Database] Finished the repair of '" + path + "' that was cut short.");
    return true;
}

DatabaseRepair::Outcome DatabaseRepair::Repair(const std::string& path) {
    const std::string repair = path + SUFFIX;
    Remove(repair + "-journal");
    Remove(repair);
    Outcome outcome;
    try {
        outcome = Build(path, repair);
    } catch (const engine::Error&) {
        Remove(repair + "-journal");
        Remove(repair);
        throw;
    }
    Reached("built");
    outcome.aside = engine::DamagedFile::MoveAside(path).string();
    Reached("aside");
    // Its journal belongs to it, never to the copy.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::error_code ec;
        if (Exists(path + suffix)) fs::rename(path + suffix, outcome.aside + suffix, ec);
        if (ec) Remove(path + suffix);
    }
    Remove(path + "-shm");
    Reached("sidecars");
    if (std::rename(repair.c_str(), path.c_str()) != 0)
        throw engine::IOError("cannot move the repaired copy '" + repair + "' to '" + path +
                              "': " + std::strerror(errno));
    engine::DurableFile::Sync(FolderOf(path));
    Reached("done");
    return outcome;
}
