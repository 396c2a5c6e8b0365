/*
 * Loads a whole SQLite file into memory and walks its pages from number 2 up, turning cells into
 * records without a query or the tree that links the pages. Read checks the header and collects
 * the free list, then for each cell takes the size and rowid with Varint, joins the payload in
 * Payload and splits it into typed fields in Decode. Varint moves the caller's pointer on, so
 * these calls must follow the order in which a cell stores its parts. A cell that fails a step is
 * dropped alone and the walk goes on; a file that fails the header check yields nothing.
 */
#include "db/PageSalvage.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <set>

namespace {

struct File {
    std::string bytes;
    // The usable size is the page size less the bytes reserved at each page's end. The page count
    // comes from the bytes present, not from the header, so a cut-off last page is not visited.
    uint32_t pageSize = 0;
    uint32_t usable = 0;
    uint32_t pages = 0;

    // Pages are numbered from 1: with 4096-byte pages, page 3 starts at byte 8192. Nothing is
    // checked here, so callers must test a number read from the file first.
    const unsigned char* Page(uint32_t pgno) const {
        return reinterpret_cast<const unsigned char*>(bytes.data()) + static_cast<std::size_t>(pgno - 1) * pageSize;
    }
};

uint32_t Be16(const unsigned char* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t Be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// SQLite's variable-length integer at `at`, not reading past `end`.
std::optional<uint64_t> Varint(const unsigned char*& at, const unsigned char* end) {
    // The first eight bytes give seven bits each, high bits first, and their top bit tells whether
    // another follows; a ninth gives all eight. 0x81 0x01 reads as (1 << 7) | 1 = 129.
    uint64_t v = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end) return std::nullopt;
        const unsigned char b = *at++;
        if (i == 8) return (v << 8) | b;
        v = (v << 7) | (b & 0x7f);
        if (!(b & 0x80)) return v;
    }
    return v;
}

std::set<uint32_t> FreePages(const File& f) {
    std::set<uint32_t> out;
    uint32_t trunk = Be32(f.Page(1) + 32);
    for (uint32_t guard = 0; trunk != 0 && trunk <= f.pages && guard < f.pages; ++guard) {
        // A damaged chain can lead back to a page already listed; stopping there prevents a loop.
        if (!out.insert(trunk).second) break;
        const unsigned char* p = f.Page(trunk);
        const uint32_t leaves = Be32(p + 4);
        // The leaf count comes from the file, so the page's usable size bounds it too: with 4096
        // bytes at most 1022 entries are read.
        for (uint32_t i = 0; i < leaves && 8 + 4 * (i + 1) <= f.usable; ++i) out.insert(Be32(p + 8 + 4 * i));
        trunk = Be32(p);
    }
    return out;
}

// The whole payload of a cell: its local part and its overflow chain.
std::optional<std::string> Payload(const File& f, const unsigned char* at, const unsigned char* end, uint64_t size,
                                   bool tableLeaf) {
    // x is the largest payload that stays whole in its page, m the least part kept there once it
    // spills. For a table leaf with 4096 usable bytes, x is 4061 and m is 489. A payload of 5000
    // gives k = 489 + 4511 % 4092 = 908, which leaves 4092 bytes, exactly one overflow page. One
    // of 4500 gives k = 4500, above x, so only 489 stay local.
    const uint64_t u = f.usable;
    const uint64_t x = tableLeaf ? u - 35 : (u - 12) * 64 / 255 - 23;
    const uint64_t m = (u - 12) * 32 / 255 - 23;
    uint64_t local = size;
    if (size > x) {
        const uint64_t k = m + (size - m) % (u - 4);
        local = k <= x ? k : m;
    }
    // A payload that spills is followed by the four-byte number of its first overflow page, which
    // must fit in the page as well.
    if (at + local > end || (local < size && at + local + 4 > end)) return std::nullopt;
    std::string out(reinterpret_cast<const char*>(at), local);
    uint32_t next = local < size ? Be32(at + local) : 0;
    for (uint32_t guard = 0; out.size() < size; ++guard) {
        // A chain that ends early, points outside the file or runs longer than the file has pages
        // cannot complete the payload.
        if (next == 0 || next > f.pages || guard > f.pages) return std::nullopt;
        const unsigned char* p = f.Page(next);
        const uint64_t take = std::min<uint64_t>(u - 4, size - out.size());
        out.append(reinterpret_cast<const char*>(p + 4), take);
        next = Be32(p);
    }
    return out;
}

std::optional<std::vector<PageSalvage::Field>> Decode(const std::string& payload) {
    const auto* begin = reinterpret_cast<const unsigned char*>(payload.data());
    const auto* end = begin + payload.size();
    const unsigned char* at = begin;
    const auto headerSize = Varint(at, end);
    // The header size counts its own bytes, so it is at least 1.
    if (!headerSize || *headerSize > payload.size() || *headerSize < 1) return std::nullopt;
    const unsigned char* headerEnd = begin + *headerSize;
    std::vector<uint64_t> types;
    while (at < headerEnd) {
        const auto t = Varint(at, headerEnd);
        // SQLite reserves codes 10 and 11, so a header with one of them is not taken for a record.
        if (!t || *t == 10 || *t == 11) return std::nullopt;
        types.push_back(*t);
    }
    const unsigned char* data = headerEnd;
    std::vector<PageSalvage::Field> fields;
    for (const uint64_t t : types) {
        PageSalvage::Field field;
        static constexpr int kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
        if (t == 0) {
            field.type = 5;
        } else if (t <= 6) {
            const int n = kIntBytes[t];
            if (end - data < n) return std::nullopt;
            // Starting from -1 when the top bit is set extends the sign: the single byte 0xFE
            // becomes -2, not 254.
            int64_t v = (data[0] & 0x80) ? -1 : 0;
            for (int i = 0; i < n; ++i) v = static_cast<int64_t>((static_cast<uint64_t>(v) << 8) | data[i]);
            data += n;
            field.type = 1;
            field.integer = v;
        } else if (t == 7) {
            if (end - data < 8) return std::nullopt;
            uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) bits = (bits << 8) | data[i];
            data += 8;
            field.type = 2;
            std::memcpy(&field.real, &bits, 8);
        } else if (t == 8 || t == 9) {
            // These two codes are the values 0 and 1 themselves and take no data bytes.
            field.type = 1;
            field.integer = t == 9 ? 1 : 0;
        } else {
            // From 12 up the code carries the length, even for a blob and odd for text: 19 is text
            // of (19 - 12) / 2 = 3 bytes.
            const uint64_t n = (t - 12) / 2;
            if (static_cast<uint64_t>(end - data) < n) return std::nullopt;
            field.type = t % 2 == 0 ? 4 : 3;
            field.bytes.assign(reinterpret_cast<const char*>(data), n);
            data += n;
        }
        fields.push_back(std::move(field));
    }
    if (data != end) return std::nullopt;  // a record uses its payload exactly
    return fields;
}

}  // namespace

std::vector<PageSalvage::Record> PageSalvage::Read(const std::string& path) {
    File f;
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return {};
        const auto size = in.tellg();
        if (size <= 0) return {};
        f.bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        if (!in.read(f.bytes.data(), static_cast<std::streamsize>(size))) return {};
    }
    if (f.bytes.size() < 512 || f.bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return {};
    const auto* head = reinterpret_cast<const unsigned char*>(f.bytes.data());
    // 65536 does not fit in the two-byte field, so the format writes it as 1.
    f.pageSize = Be16(head + 16) == 1 ? 65536 : Be16(head + 16);
    // Besides a power of two, this demands more than 480 usable bytes, which keeps the unsigned
    // subtractions in Payload from wrapping.
    if (f.pageSize < 512 || (f.pageSize & (f.pageSize - 1)) != 0 || head[20] >= f.pageSize - 480) return {};
    f.usable = f.pageSize - head[20];
    f.pages = static_cast<uint32_t>(f.bytes.size() / f.pageSize);
    const auto free = FreePages(f);

    std::vector<Record> out;
    // Page 1 holds the schema, read by the queries that made the tables.
    for (uint32_t pgno = 2; pgno <= f.pages; ++pgno) {
        if (free.count(pgno)) continue;
        const unsigned char* page = f.Page(pgno);
        const unsigned char* pageEnd = page + f.usable;
        const unsigned char flag = page[0];
        // Table leaf, index leaf and inner index page. Inner table pages are passed over because
        // they hold only keys and child links.
        if (flag != 0x0D && flag != 0x0A && flag != 0x02) continue;
        const uint32_t header = flag == 0x02 ? 12 : 8;
        const uint32_t cells = Be16(page + 3);
        if (header + 2 * cells > f.usable) continue;
        for (uint32_t i = 0; i < cells; ++i) {
            const uint32_t offset = Be16(page + header + 2 * i);
            if (offset < header + 2 * cells || offset >= f.usable) continue;
            // A cell of an inner index page begins with its child's page number, four bytes before
            // the size.
            const unsigned char* at = page + offset + (flag == 0x02 ? 4 : 0);
            const auto size = Varint(at, pageEnd);
            // No payload can be larger than the file, so a damaged size is refused before Payload
            // works with it.
            if (!size || *size > f.bytes.size()) continue;
            Record record;
            record.tableRow = flag == 0x0D;
            if (record.tableRow) {
                const auto rowid = Varint(at, pageEnd);
                if (!rowid) continue;
                record.rowid = static_cast<int64_t>(*rowid);
            }
            const auto payload = Payload(f, at, pageEnd, *size, record.tableRow);
            if (!payload) continue;
            auto fields = Decode(*payload);
            if (!fields) continue;
            record.fields = std::move(*fields);
            out.push_back(std::move(record));
        }
    }
    return out;
}
