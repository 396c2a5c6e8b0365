/*
 * Checks the LocalStorage layer that sits on top of PreferenceStore. Its typed setters store a
 * value under its key, record the key with a type tag in the "__KEYS" entry, and flush. The
 * serialized forms are built by walking that list, so a value written straight to PreferenceStore
 * can be read by key but is not listed. Restart reopens the preferences, which separates what was
 * flushed from what was only in memory.
 */
#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Errors.h"
#include "prefs/DefaultLocalStorage.h"
#include "prefs/PrefsFixture.h"

using engine::PreferenceStore;
using testing::ElementsAre;
using testing::Pair;
using testing::VariantWith;

namespace {

class LocalStorageTest : public PrefsFixture {
protected:
    static LocalStorage& Store() { return LocalStorage::Instance(); }
    // The raw key list as stored: "name:type" items joined by commas, in the order of their first
    // write.
    static std::string StoredKeys() { return PreferenceStore::GetString("__KEYS"); }
};

TEST_F(LocalStorageTest, AFreshInstallReadsDefaults) {
    EXPECT_FALSE(Store().HasKey("A"));
    EXPECT_EQ(Store().GetInt("A"), 0);
    EXPECT_EQ(Store().GetFloat("A"), 0.0f);
    EXPECT_EQ(Store().GetString("A"), "");
    EXPECT_FALSE(Store().GetBool("A"));
    EXPECT_FALSE(Store().GetBoolOrDefault("A"));
    EXPECT_EQ(Store().GetIntOrDefault("A"), LocalStorage::DEFAULT_INT);
    EXPECT_EQ(Store().GetFloatOrDefault("A"), LocalStorage::DEFAULT_FLOAT);
    EXPECT_EQ(Store().GetStringOrDefault("A"), LocalStorage::DEFAULT_STRING);
    // A missing list gives no value at all, which is not the same as an empty vector.
    EXPECT_EQ(Store().GetStringArray("A"), std::nullopt);
    EXPECT_EQ(Store().GetSerializedDataJSON(), "{  }");
    EXPECT_TRUE(Store().ValidateStorage());
    // Reading must not create the key list; only a write does.
    EXPECT_FALSE(PreferenceStore::HasKey("__KEYS"));
}

TEST_F(LocalStorageTest, TypedWritesAreDurableAtOnceAndRecordTheirKeys) {
    Store().SetInt("A", 1);
    Store().SetFloat("B", 2.5f);
    Store().SetString("C", "hello");
    EXPECT_EQ(StoredKeys(), "A:int,B:float,C:string");

    Restart();  // no Save in between: each setter flushed
    EXPECT_EQ(Store().GetInt("A"), 1);
    EXPECT_EQ(Store().GetFloat("B"), 2.5f);
    EXPECT_EQ(Store().GetString("C"), "hello");
    EXPECT_EQ(Store().GetSerializedDataJSON(), "{ \"A\":1, \"B\":2.5, \"C\":\"hello\" }");
    // The form used for hashing leaves these three keys out, although all of them are stored and
    // listed.
    EXPECT_EQ(Store().GetSerializeDataForHashJSON(), "{  }");
}

// A key or text that is not UTF-8 is refused by name before anything changes, so the keys and
// values written after it are saved as if it had never been tried.
TEST_F(LocalStorageTest, ABadKeyOrTextIsRefusedByNameAndSpoilsNothingElse) {
    Store().SetInt("A", 1);
    // The byte 0xFF cannot occur in UTF-8. The bad text below ends in 0xC3, which opens a two-byte
    // character that never gets its second byte.
    const std::string badKey = "bad\xff";
    struct Case {
        const char* name;
        std::function<void()> write;
        const char* says;
    } cases[] = {
        {"int", [&] { Store().SetInt(badKey, 1); }, "key 'bad\\xFF'"},
        {"float", [&] { Store().SetFloat(badKey, 1.0f); }, "key 'bad\\xFF'"},
        {"string", [&] { Store().SetString(badKey, "x"); }, "key 'bad\\xFF'"},
        {"bool", [&] { Store().SetBool(badKey, true); }, "key 'bad\\xFF'"},
        {"bad text", [&] { Store().SetString("T", "x\xc3"); }, "text of key 'T'"},
    };
    for (const auto& c : cases) {
        try {
            c.write();
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const engine::ArgumentError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.says)) << c.name;
            // The message has to name the key the caller used, not the internal list entry that
            // the key would have spoiled.
            EXPECT_THAT(e.what(), testing::Not(testing::HasSubstr("__KEYS"))) << c.name;
        }
    }
    // No refused key may be left in the list, not even "T", whose name was fine and only its text
    // bad.
    EXPECT_EQ(StoredKeys(), "A:int");
    Store().SetInt("B", 2);
    Store().SetString("C", "ok");
    Restart();
    EXPECT_EQ(StoredKeys(), "A:int,B:int,C:string");
    EXPECT_EQ(Store().GetInt("B"), 2);
    EXPECT_FALSE(PreferenceStore::HasKey(badKey));
    EXPECT_FALSE(PreferenceStore::HasKey("T"));
}

TEST_F(LocalStorageTest, BoolsAreTheIntsOneAndZero) {
    Store().SetBool("on", true);
    Store().SetBool("off", false);
    // Written past LocalStorage, so it never enters the key list, as the last check of this test
    // shows.
    PreferenceStore::SetInt("two", 2);
    EXPECT_EQ(PreferenceStore::GetInt("on"), 1);
    EXPECT_EQ(PreferenceStore::GetInt("off"), 0);
    EXPECT_TRUE(Store().GetBool("on"));
    EXPECT_FALSE(Store().GetBool("off"));
    // Only the value 1 reads as true; other nonzero ints do not.
    EXPECT_FALSE(Store().GetBool("two"));
    EXPECT_FALSE(Store().GetBoolOrDefault("two"));
    EXPECT_TRUE(Store().GetBoolOrDefault("on"));
    EXPECT_EQ(StoredKeys(), "on:int,off:int");
}

TEST_F(LocalStorageTest, CountersStartFromZeroAndWrapAtTheEnds) {
    Store().Increment("up");
    Store().Increment("up");
    Store().Decrement("down");
    Store().SetInt("max", 2147483647);
    Store().Increment("max");
    Restart();
    EXPECT_EQ(Store().GetInt("up"), 2);
    EXPECT_EQ(Store().GetInt("down"), -1);
    // 2147483647 plus one wraps to the smallest int. It is written as a subtraction because
    // 2147483648 does not fit an int literal.
    EXPECT_EQ(Store().GetInt("max"), -2147483647 - 1);
}

// One list, the text it is stored as, and what is read from that text. An empty list is stored as
// empty text, which reads back as no value.
struct ArrayCase {
    std::vector<std::string> values;
    std::string stored;
    std::optional<std::vector<std::string>> readBack;
};

TEST_F(LocalStorageTest, StringArraysKeepEmptyItems) {
    const std::vector<ArrayCase> cases = {
        {{}, "", std::nullopt},
        {{"a", "", "b"}, "a,,b", std::vector<std::string>{"a", "", "b"}},
        {{"", ""}, ",", std::vector<std::string>{"", ""}},
        {{"x", ""}, "x,", std::vector<std::string>{"x", ""}},
        {{"one"}, "one", std::vector<std::string>{"one"}},
    };
    for (const auto& c : cases) {
        Store().SetStringArray("arr", c.values);
        EXPECT_EQ(PreferenceStore::GetString("arr"), c.stored);
        EXPECT_EQ(Store().GetStringArray("arr"), c.readBack) << c.stored;
    }
}

// The tag and the value can disagree: after an int is written over a float, the list still says
// float, while GetInt returns the new value.
TEST_F(LocalStorageTest, TheTagOfTheFirstWriteIsKept) {
    Store().SetFloat("K", 1.5f);
    Store().SetInt("K", 3);
    EXPECT_EQ(StoredKeys(), "K:float");
    EXPECT_EQ(Store().GetInt("K"), 3);
    Restart();
    EXPECT_EQ(StoredKeys(), "K:float");
}

TEST_F(LocalStorageTest, SerializedDataFollowsTheKeyListAndItsTags) {
    Store().SetInt("I", 7);
    Store().SetString("S", "a \"q\" \\");
    Store().SetFloat("F", 0.1f);
    DefaultLocalStorage& store = static_cast<DefaultLocalStorage&>(Store());
    // It can be read by key until the restart but is in neither the list nor the serialized data.
    // No flushing setter may follow it here, or it could be saved after all.
    store.SetStringWithoutKey("hidden", "h");  // not listed, not flushed
    PreferenceStore::SetInt("raw", 1);
    PreferenceStore::DeleteKey("F");             // listed but gone from the store

    // A listed key without a value is skipped, and the unlisted ones do not appear. Building the
    // data does not tidy the list, so F keeps its place there.
    EXPECT_THAT(Store().GetSerializedData(),
                ElementsAre(Pair("I", VariantWith<std::int32_t>(7)), Pair("S", VariantWith<std::string>("a \"q\" \\"))));
    // Quotes and backslashes inside a string are copied as they stand.
    EXPECT_EQ(Store().GetSerializedDataJSON(), "{ \"I\":7, \"S\":\"a \"q\" \\\" }");
    EXPECT_EQ(StoredKeys(), "I:int,S:string,F:float");
    EXPECT_TRUE(Store().HasKey("hidden"));
    Restart();
    EXPECT_FALSE(Store().HasKey("hidden"));
}

TEST_F(LocalStorageTest, TextFormOfAnyMap) {
    const LocalStorage::Map map = {{"i", -3}, {"f", 1.0f}, {"g", 0.1f}, {"s", std::string("x")}, {"n", std::monostate{}}};
    // Floats are printed in short form, so 1.0 becomes 1, and an entry without a value becomes an
    // empty string.
    EXPECT_EQ(Store().GetSerializedDataJSON(map), "{ \"i\":-3, \"f\":1, \"g\":0.1, \"s\":\"x\", \"n\":\"\" }");
    EXPECT_EQ(Store().GetSerializedDataJSON(LocalStorage::Map{}), "{  }");
}

TEST_F(LocalStorageTest, RemovingTheLastKeyLeavesAnEmptyKeyList) {
    Store().SetInt("A", 1);
    Store().SetInt("B", 2);
    Store().DeleteKey("A");
    EXPECT_EQ(StoredKeys(), "B:int");
    Store().DeleteKey("B");
    // Deleting a key that was never stored is harmless and leaves the list alone.
    Store().DeleteKey("never");
    // Removing keys one by one leaves an empty "__KEYS" entry behind, while DeleteAll removes that
    // entry as well.
    EXPECT_TRUE(PreferenceStore::HasKey("__KEYS"));
    EXPECT_EQ(StoredKeys(), "");
    Store().Save();

    Restart();
    EXPECT_FALSE(Store().HasKey("A"));
    Store().SetInt("C", 3);
    // An empty list must read as no items; otherwise an empty name would come before C.
    EXPECT_EQ(StoredKeys(), "C:int");
}

TEST_F(LocalStorageTest, DeleteAllEmptiesTheStoreButIsDurableOnlyAtTheNextFlush) {
    Store().SetInt("A", 1);
    Store().SetString("B", "b");
    Store().DeleteAll();
    // The key list is gone too, not just the values.
    EXPECT_TRUE(PreferenceStore::Entries().empty());
    EXPECT_EQ(Store().GetSerializedDataJSON(), "{  }");

    Restart();  // nothing flushed since: the values are back
    EXPECT_EQ(Store().GetInt("A"), 1);
    Store().DeleteAll();
    // This time the deletion is flushed, so the restart finds nothing.
    Store().Save();
    Restart();
    EXPECT_TRUE(PreferenceStore::Entries().empty());
    Store().SetInt("C", 1);
    EXPECT_EQ(StoredKeys(), "C:int");
}

TEST_F(LocalStorageTest, KeysWithSeparatorsSurviveARestart) {
    // Names with the list's own separators, names that already look escaped, and the empty name.
    const std::vector<std::string> keys = {"item,1", "a:b", "50%", "%2C", "x%3Ay", ":", ",", "", "plain_KEY"};
    for (std::size_t i = 0; i < keys.size(); ++i) Store().SetInt(keys[i], static_cast<int>(i) + 1);
    Store().SetFloat("f:x,y", 4.5f);
    // Comma, colon and percent are escaped in names. The percent has to be included: "%2C" is
    // stored as "%252C", or it would read back as a comma. The empty name leaves just ":int".
    EXPECT_EQ(StoredKeys(),
              "item%2C1:int,a%3Ab:int,50%25:int,%252C:int,x%253Ay:int,%3A:int,%2C:int,:int,plain_KEY:int,"
              "f%3Ax%2Cy:float");

    Restart();
    const auto data = Store().GetSerializedData();
    ASSERT_EQ(data.size(), keys.size() + 1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(data[i].first, keys[i]);
        EXPECT_THAT(data[i].second, VariantWith<std::int32_t>(static_cast<int>(i) + 1)) << keys[i];
    }
    EXPECT_THAT(data.back(), Pair("f:x,y", VariantWith<float>(4.5f)));
    // Callers pass the plain name; the escaped form exists only inside the list.
    Store().DeleteKey("a:b");
    EXPECT_EQ(StoredKeys().find("a%3Ab"), std::string::npos);
}

TEST_F(LocalStorageTest, AKeyListThatBreaksTheFormatIsReadLeniently) {
    PreferenceStore::SetInt("A", 1);
    PreferenceStore::SetFloat("B", 2.0f);
    PreferenceStore::SetString("C", "c");
    // Items without a tag and empty items are dropped, and a second A does not replace the first
    // tag. Text after a second colon is ignored, so B stays a float. "%zz" is no valid escape and
    // is kept as written, while the lowercase "%3a" is read as a colon.
    PreferenceStore::SetString("__KEYS", "A:int,bogus,,A:float,B:float:extra,C:weird,50%zz:int,%3a:int");
    PreferenceStore::SetInt("50%zz", 5);
    PreferenceStore::SetInt(":", 6);
    PreferenceStore::Save();

    Restart();
    // C has a value but an unknown tag, so it is left out of the data.
    EXPECT_THAT(Store().GetSerializedData(),
                ElementsAre(Pair("A", VariantWith<std::int32_t>(1)), Pair("B", VariantWith<float>(2.0f)),
                            Pair("50%zz", VariantWith<std::int32_t>(5)), Pair(":", VariantWith<std::int32_t>(6))));
    Store().SetInt("D", 4);  // the list is rewritten in the sound form
    // The unknown tag of C survives the rewrite, and the loose percent is now escaped as "%25".
    EXPECT_EQ(StoredKeys(), "A:int,B:float,C:weird,50%25zz:int,%3A:int,D:int");
}

TEST_F(LocalStorageTest, TheSharedInstanceIsOneDefaultLocalStorage) {
    LocalStorage* first = &LocalStorage::Instance();
    EXPECT_EQ(&LocalStorage::Instance(), first);
    // The static_cast to DefaultLocalStorage in an earlier test depends on this being the real
    // type.
    EXPECT_NE(dynamic_cast<DefaultLocalStorage*>(first), nullptr);
    EXPECT_EQ(Store().SEPARATOR(), ',');
}

}  // namespace
