/*
 * Tests reading JSON text into JsonValue trees, writing the trees back, and the Util functions
 * that keep such documents in files. The reader and writer cases work on strings in memory, and
 * several feed one's output to the other. The JsonFiles cases run on a fixture that points the
 * writable and read-only data folders into one temporary folder, so a cached document and a
 * resource of the same name can be told apart by their content. Failures are checked by exception
 * type, since a malformed text, a wrong root kind and an absent file each have a different result.
 */
#include <bit>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"
#include "util/JsonReader.h"
#include "util/JsonValue.h"
#include "util/JsonWriter.h"
#include "support/TempFolder.h"
#include "util/Util.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {
// Gives the keys in iteration order, so that comparing with a plain vector checks the order as
// well as the content.
std::vector<std::string> Keys(const JsonRecord& r) {
    std::vector<std::string> out;
    for (const auto& [k, v] : r) out.push_back(k);
    return out;
}
}  // namespace

TEST(JsonReader, GivesTheKindsOfTheDocumentModel) {
    const auto v = JsonReader::Read(
        R"({"i":1,"d":1.0,"e":2e3,"neg":-7,"big":9223372036854775807,"t":"x\u00e9\n","b":true,"n":null,"l":[1,"a"],"r":{}})");
    const auto& r = *v.AsRecord();
    EXPECT_TRUE(r.At("i").IsInt());
    EXPECT_EQ(r.At("i").AsInt(), 1);
    EXPECT_TRUE(r.At("d").IsDouble());
    EXPECT_EQ(r.At("d").AsDouble(), 1.0);
    // A fraction or an exponent makes a double even when the value is whole: 1.0 and 2e3 are
    // doubles, 1 is an integer.
    EXPECT_TRUE(r.At("e").IsDouble());
    EXPECT_EQ(r.At("neg").AsInt(), -7);
    // The largest 64-bit integer has to survive exactly; a detour through double would round it to
    // 2^63.
    EXPECT_EQ(r.At("big").AsInt(), INT64_MAX);
    EXPECT_EQ(r.At("t").AsText(), "x\xC3\xA9\n");
    EXPECT_TRUE(r.At("b").AsBool());
    EXPECT_TRUE(r.At("n").IsNull());
    ASSERT_EQ(r.At("l").AsList()->size(), 2u);
    EXPECT_EQ((*r.At("l").AsList())[1].AsText(), "a");
    EXPECT_TRUE(r.At("r").AsRecord()->Empty());
}

TEST(JsonReader, KeepsKeyOrderAtEverySize) {
    // Small records are searched in order and large ones indexed; both keep insertion order.
    for (int n : {3, 40}) {
        std::string text = "{";
        std::vector<std::string> expected;
        for (int i = n; i > 0; --i) {
            // 101 is prime, so i * 7 % 101 gives a different key for each i up to 40, in an order
            // that is not sorted. For n = 3 the keys are k21, k14, k7.
            const std::string k = "k" + std::to_string(i * 7 % 101);
            expected.push_back(k);
            text += (i == n ? "\"" : ",\"") + k + "\":" + std::to_string(i);
        }
        text += "}";
        const auto rec = JsonReader::Read(text).AsRecord();
        EXPECT_EQ(Keys(*rec), expected);
        // The loop counts down, so the last key was written with i = 1.
        EXPECT_EQ(rec->At(expected.back()).AsInt(), 1);
        EXPECT_EQ(rec->Find("absent"), nullptr);
    }
}

TEST(JsonReader, BadTextStrictFailsLenientReports) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of each literal. Without it "123\0" would be cut at the
    // NUL and arrive as the valid number 123.
    for (const std::string& bad : {""s, "{"s, "{\"a\":}"s, "[1,]"s, "nul"s, "{\"a\":1} x"s, "\"\xFF\""s,
                                   // out of range, also in a member nobody reads
                                   "1e400"s, "{\"unknown\":[-1e400]}"s,
                                   // a NUL byte ends nothing
                                   "123\0"s, "{\"a\":1}\0junk"s, "\"a\0b\""s, "\0"s}) {
        try {
            JsonReader::Read(bad);
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const engine::FormatError& e) {
            EXPECT_THAT(e.what(), StartsWith("Invalid JSON string")) << bad;
        }
        // Starts as 5, so the null check below proves that a failed TryRead overwrites the output
        // and does not leave the old value there.
        JsonValue out = 5;
        EXPECT_FALSE(JsonReader::TryRead(bad, out)) << bad;
        EXPECT_TRUE(out.IsNull());
    }
    JsonValue ok;
    EXPECT_TRUE(JsonReader::TryRead("[1]", ok));
    EXPECT_TRUE(ok.IsList());
}

TEST(JsonReader, DeepOrHugeInputGivesAClearErrorNotACrash) {
    // The brackets balance, so depth is the only ground for refusing this text.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    try {
        JsonReader::Read(deep);
        FAIL() << "deep nesting accepted";
    } catch (const engine::FormatError& e) {
        EXPECT_THAT(e.what(), HasSubstr("nesting deeper than"));
    }
    const std::string deepObjects = [] {
        std::string s;
        for (int i = 0; i < 100000; ++i) s += "{\"a\":";
        return s;
    }();
    JsonValue out;
    EXPECT_FALSE(JsonReader::TryRead(deepObjects, out));

    // Nesting up to the limit is fine.
    const int ok = JsonReader::kMaxDepth;
    // The limit is inclusive: exactly kMaxDepth nested lists are accepted.
    EXPECT_NO_THROW(JsonReader::Read(std::string(static_cast<std::size_t>(ok), '[') +
                                     std::string(static_cast<std::size_t>(ok), ']')));

    // A 20 MB string value reads whole.
    const std::string huge = "{\"s\":\"" + std::string(20 << 20, 'x') + "\"}";
    EXPECT_EQ(JsonReader::Read(huge).AsRecord()->At("s").AsText().size(), std::size_t{20} << 20);
}

TEST(JsonValue, WrongKindNamesBothKinds) {
    try {
        JsonValue(1.5).AsInt();
        FAIL();
    } catch (const engine::InvalidCastError& e) {
        EXPECT_STREQ(e.what(), "JSON value is a double, not an integer");
    }
    EXPECT_THROW(JsonValue().AsRecord(), engine::InvalidCastError);
    // AsNumber widens an integer to double, while AsInt above refuses a double and does not round
    // it.
    EXPECT_EQ(JsonValue(3).AsNumber(), 3.0);
    EXPECT_THROW(JsonRecord().At("k"), engine::KeyNotFoundError);
}

TEST(JsonValue, RecordsAreSharedNotCopied) {
    auto doc = JsonReader::Read(R"({"items":[{"id":1}]})");
    // Copying the value copies a reference to the same record, so the change made through item
    // below shows up in copy.
    JsonValue copy = doc;
    auto item = (*doc.AsRecord()->At("items").AsList())[0].AsRecord();
    item->Set("id", 2);
    item->Set("new", "v");
    EXPECT_EQ((*copy.AsRecord()->At("items").AsList())[0].AsRecord()->At("id").AsInt(), 2);
    EXPECT_EQ(Keys(*item), (std::vector<std::string>{"id", "new"}));  // Set keeps the position
    // Remove returns whether the key was there, so the second call gives false.
    EXPECT_TRUE(item->Remove("id"));
    EXPECT_FALSE(item->Remove("id"));
}

TEST(JsonWriter, CompactTextThatReadsBackEqual) {
    const std::string text =
        R"({"z":1,"a":1.0,"x":-0.25,"e":1e+300,"s":"q\"\\\/\b\f\n\r\t\u0001é","l":[true,false,null,[],{}],"n":null})";
    const JsonValue v = JsonReader::Read(text);
    const std::string out = JsonWriter::Write(v);
    EXPECT_EQ(out.find('\n'), std::string::npos);
    EXPECT_THAT(out, StartsWith(R"({"z":1,"a":1.0,"x":-0.25,)"));
    EXPECT_THAT(out, HasSubstr(R"("s":"q\"\\/\b\f\n\r\t\u0001é")"));
    EXPECT_EQ(JsonReader::Read(out), v);
    // The writer keeps the ".0" of a whole double. Written as 1, the value would come back as an
    // integer and change kind.
    EXPECT_TRUE(JsonReader::Read(out).AsRecord()->At("a").IsDouble());
}

TEST(JsonWriter, DoublesComeBackBitForBit) {
    // Covers both zeros, the smallest subnormal, the largest finite double, and 0.1, which has no
    // exact binary form.
    for (const double d : {-0.0, 0.0, 5e-324, -1e-300, 1.7976931348623157e308, 0.1, -2.5}) {
        const std::string out = JsonWriter::Write(JsonValue(d));
        const JsonValue back = JsonReader::Read(out);
        ASSERT_TRUE(back.IsDouble()) << out;
        // Bits are compared because -0.0 == 0.0 is true, so a lost sign would pass an ordinary
        // comparison.
        EXPECT_EQ(std::bit_cast<uint64_t>(back.AsDouble()), std::bit_cast<uint64_t>(d)) << out;
    }
    EXPECT_EQ(JsonWriter::Write(JsonValue(-0.0)), "-0.0");
}

TEST(JsonWriter, ValuesJsonCannotHoldStillGiveReadableText) {
    auto rec = JsonRecord::Make();
    rec->Set("nan", std::nan(""));
    // The literal is split because a hex escape takes every hex digit that follows: "\xFFb" would
    // be read as one escape.
    rec->Set("bad", std::string("a\xFF" "b"));
    const std::string out = JsonWriter::Write(JsonValue(rec));
    // NaN becomes null, and the invalid byte FF becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(out, "{\"nan\":null,\"bad\":\"a\xEF\xBF\xBD" "b\"}");
    JsonValue back;
    EXPECT_TRUE(JsonReader::TryRead(out, back));

    auto loop = JsonRecord::Make();
    loop->Set("self", loop);  // a record that holds itself
    EXPECT_THROW(JsonWriter::Write(JsonValue(loop)), engine::FormatError);
    // Emptying the record drops its reference to itself, which would otherwise keep it alive after
    // the test.
    loop->Clear();
}

TEST(UtilJson, DeSerializeJsonNeedsARecord) {
    // Absent text and the JSON literal null both give a null record. Any other root that is not a
    // record throws, and so does malformed text, each with its own error type.
    EXPECT_EQ(Util::DeSerializeJSON(std::nullopt), nullptr);
    EXPECT_EQ(Util::DeSerializeJSON(std::string("null")), nullptr);
    EXPECT_THROW(Util::DeSerializeJSON(std::string("[1]")), engine::InvalidCastError);
    EXPECT_THROW(Util::DeSerializeJSON(std::string("{x")), engine::FormatError);
    EXPECT_TRUE(Util::DeSerializeJSON(std::string(R"({"a":1.0})"))->At("a").IsDouble());
    EXPECT_TRUE(Util::DeSerializeJSON(std::string(R"({"a":1})"))->At("a").IsInt());
}

TEST(UtilJson, ConvertToGenericDictionaryFirstTextFormWins) {
    const std::vector<std::pair<int, std::string>> intKeys{{1, "int"}, {2, "two"}};
    auto rec = Util::ConvertToGenericDictionary(intKeys);
    EXPECT_EQ(Keys(*rec), (std::vector<std::string>{"1", "2"}));
    // The integer key 1 and the text key 1 give one entry: the first met.
    using Key = std::variant<int, std::string>;
    const std::vector<std::pair<Key, int>> textFirst{{Key(std::string("1")), 10}, {Key(1), 20}, {Key(2), 30}};
    auto one = Util::ConvertToGenericDictionary(textFirst);
    EXPECT_EQ(Keys(*one), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(one->At("1").AsInt(), 10);
    const std::vector<std::pair<Key, int>> intFirst{{Key(1), 20}, {Key(std::string("1")), 10}};
    // With the order swapped the integer key wins, so position decides and not the key's type.
    EXPECT_EQ(Util::ConvertToGenericDictionary(intFirst)->At("1").AsInt(), 20);
}

// Each test gets its own folder tree: tmp/data is writable and tmp/assets holds the read-only
// resources. The three resources stand for a record root, a well-formed list root and malformed
// text, which the resource reads treat differently.
class JsonFiles : public ::testing::Test {
protected:
    void SetUp() override {
        data = tmp.UseAsWritable();
        engine::DataFolders::SetReadOnly(tmp / "assets");
        tmp.Write("assets/Doc.txt", R"({"Doc":[1,2]})");
        tmp.Write("assets/Arr.txt", "[1,2]");
        tmp.Write("assets/Junk.txt", "not json");
    }
    TempFolder tmp;
    std::filesystem::path data;
};

TEST_F(JsonFiles, EncodedFileRoundTripsAndHoldsTheRot47Form) {
    auto rec = Util::DeSerializeJSON(std::string(R"({"name":"Ann Lee","n":3,"f":0.5})"));
    const std::string path = (data / "doc.json").string();
    ASSERT_TRUE(Util::SerializeJsonDocToFile(path, rec));
    const std::string stored = TempFolder::Read(path);
    // ROT47 undoes itself, so applying it to the stored bytes gives the plain JSON, compact and in
    // the original key order.
    EXPECT_EQ(Util::ROT47Str(stored), R"({"name":"Ann Lee","n":3,"f":0.5})");
    EXPECT_EQ(JsonValue(Util::DeSerializeJsonDocFromFile(path)), JsonValue(rec));
    // No file with the added .tmp ending may remain after a successful write.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(JsonFiles, NothingWrittenForANullRecordOrEmptyText) {
    const std::string path = (data / "x.json").string();
    EXPECT_FALSE(Util::SerializeJsonDocToFile(path, nullptr));
    // The third argument turns the JSON text into what is stored. When it returns empty text the
    // call gives false and creates no file.
    EXPECT_FALSE(Util::SerializeJsonDocToFile(path, JsonRecord::Make(), [](const std::string&) { return std::string(); }));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(JsonFiles, AFailedWriteIsLoggedAndKeepsTheOldFile) {
    const std::string path = (data / "keep.json").string();
    ASSERT_TRUE(Util::SerializeJsonDocToFile(path, Util::DeSerializeJSON(std::string(R"({"v":1})"))));
    const std::string before = TempFolder::Read(path);
    // Cleared first, so the line looked for below can only come from this failed write.
    engine::PlatformLog::Clear();
    // The encoder's exception does not reach the caller: it is logged and the call returns false.
    auto throwing = [](const std::string&) -> std::string { throw engine::IOError("disk full"); };
    EXPECT_FALSE(Util::SerializeJsonDocToFile(path, Util::DeSerializeJSON(std::string(R"({"v":2})")), throwing));
    EXPECT_EQ(TempFolder::Read(path), before);
    EXPECT_THAT(engine::PlatformLog::Lines(), ::testing::Contains("[Util] Error in persisting file: disk full"));
    // A folder in the way of the file: the write fails, nothing is lost.
    std::filesystem::create_directory(data / "dir.json");
    EXPECT_FALSE(Util::SerializeJsonDocToFile((data / "dir.json").string(), JsonRecord::Make()));
}

TEST_F(JsonFiles, CacheReadDoesNotDecode) {
    auto rec = Util::DeSerializeJSON(std::string(R"({"Doc":[3]})"));
    // Without a third argument the text is stored in ROT47 form, but the cache read parses the
    // bytes as they are. The opening { is stored as L, which cannot start a JSON value, so parsing
    // fails.
    ASSERT_TRUE(Util::SerializeJsonDocToFile(Util::CacheFilePath("Doc"), rec));
    try {
        Util::DeSerializeJsonDocFromCacheOrResource("Doc");
        FAIL() << "an encoded cache file read as plain JSON";
    } catch (const engine::FormatError& e) {
        EXPECT_THAT(e.what(), StartsWith("Invalid JSON string"));
    }
    // Plain JSON in the cache is used; an empty cache file falls back to the resource.
    ASSERT_TRUE(Util::SerializeJsonDocToFile(Util::CacheFilePath("Doc"), rec, nullptr));
    // A null encoder stores the text unchanged. The 3 shows that the cache was read, since the
    // resource's list starts with 1.
    EXPECT_EQ((*Util::DeSerializeJsonDocFromCacheOrResource("Doc")->At("Doc").AsList())[0].AsInt(), 3);
    tmp.Write("data/Doc", "");
    // Two elements mean the resource was used; the cached list had one.
    EXPECT_EQ(Util::DeSerializeJsonDocFromCacheOrResource("Doc")->At("Doc").AsList()->size(), 2u);
}

TEST_F(JsonFiles, ResourceReads) {
    EXPECT_EQ(Util::DeSerializeJsonDocFromResource("Doc")->At("Doc").AsList()->size(), 2u);
    // A well-formed list throws, while malformed text gives null just as a missing resource does.
    // The cache read differs here: malformed text there throws FormatError.
    EXPECT_THROW(Util::DeSerializeJsonDocFromResource("Arr"), engine::InvalidCastError);
    EXPECT_EQ(Util::DeSerializeJsonDocFromResource("Junk"), nullptr);
    EXPECT_EQ(Util::DeSerializeJsonDocFromResource("Missing"), nullptr);
    EXPECT_EQ(Util::DeSerializeJsonDocFromFile((data / "missing").string()), nullptr);
    // The raw read does no parsing, so text that is not JSON comes back unchanged.
    EXPECT_EQ(Util::ReadTextFromResource("Junk"), "not json");
    EXPECT_EQ(Util::ReadBytesFromResource("Missing"), std::nullopt);
    EXPECT_EQ(Util::FileUpdateLocation(), engine::DataFolders::PersistentDataPath() + "/njfu");
}
