/*
 * Checks how BaseModel reads and writes one JSON record. The typed getters differ in strictness:
 * numbers are parsed from a value's text form, while text and booleans must have the matching
 * kind. Absent values mostly give a default, but indexing and enum reads throw. A model holds the
 * record itself, not a copy, so the write tests make a change on one side and look for it on the
 * other.
 */
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogue/BaseModel.h"
#include "util/JsonReader.h"
#include "util/JsonWriter.h"

using testing::ElementsAre;

namespace {

JsonRecordPtr Doc(const std::string& json) { return JsonReader::Read(json).AsRecord(); }

// Adds nothing to BaseModel, so it shows the inherited behaviour, including the default ToString
// checked in the last test.
class Letter : public BaseModel {
public:
    using BaseModel::BaseModel;
};

TEST(BaseModelReads, NumberReadsParseTheTextFormOfAnyKind) {
    const BaseModel m(Doc(R"({"i":42,"t":"42","d":3.0,"half":2.5,"b":true,"n":null,"neg":" -7 ","big":3000000000,
                             "f":"1.5","word":"abc"})"));
    EXPECT_EQ(m.GetInt("i"), 42);
    EXPECT_EQ(m.GetInt("t"), 42);
    // 3.0 has the text form "3" and parses as an integer; 2.5 keeps its fraction and is rejected,
    // not rounded.
    EXPECT_EQ(m.GetInt("d"), 3);
    EXPECT_EQ(m.GetInt("neg"), -7);
    EXPECT_EQ(m.GetInt("n"), 0);  // a present null reads as absent
    EXPECT_EQ(m.GetInt("absent"), 0);
    EXPECT_THROW(m.GetInt("half"), engine::FormatError);
    EXPECT_THROW(m.GetInt("b"), engine::FormatError);
    // 3000000000 is above the int limit of 2147483647, so it throws instead of wrapping; GetLong
    // reads the same field without trouble.
    EXPECT_THROW(m.GetInt("big"), engine::FormatError);
    EXPECT_EQ(m.GetLong("big"), 3000000000LL);
    EXPECT_EQ(m.GetFloat("half"), 2.5f);
    EXPECT_EQ(m.GetFloat("f"), 1.5f);
    EXPECT_EQ(m.GetFloat("i"), 42.0f);
    EXPECT_THROW(m.GetFloat("word"), engine::FormatError);
}

TEST(BaseModelReads, TextBoolListAndRecordReadsByKind) {
    const BaseModel m(Doc(R"({"t":"true","b":false,"num":5,"d":3.0,"list":["a",1,null,"b"],"rec":{"x":1}})"));
    // The text "true" is not converted to a boolean, although GetInt above does accept numbers
    // written as text.
    EXPECT_THROW(m.GetBool("t"), engine::InvalidCastError);
    EXPECT_FALSE(m.GetBool("b"));
    EXPECT_FALSE(m.GetBool("absent"));
    // GetString answers only for real text, so the number 5 gives no value; GetAsString formats
    // any kind and gives "5".
    EXPECT_EQ(m.GetString("num"), std::nullopt);
    EXPECT_EQ(m.GetAsString("num"), "5");
    EXPECT_EQ(m.GetAsString("d"), "3");
    EXPECT_EQ(m.GetAsString("b"), "False");
    EXPECT_EQ(m.GetAsString("absent"), "");
    EXPECT_EQ(m.GetString("t"), "true");
    // The number and the null are left out of the result, so positions in it can differ from those
    // in the JSON list.
    EXPECT_THAT(m.GetStringList("list"), ElementsAre("a", "b"));
    EXPECT_TRUE(m.GetStringList("num").empty());
    EXPECT_TRUE(m.GetStringList("absent").empty());
    EXPECT_EQ(m.Get<JsonRecordPtr>("rec"), m.GetRaw()->At("rec").AsRecord());  // the node itself
    // Asking for the wrong kind gives null, not an error, so callers must test the pointer.
    EXPECT_EQ(m.Get<JsonRecordPtr>("list"), nullptr);
    EXPECT_NE(m.Get<JsonListPtr>("list"), nullptr);
    EXPECT_THROW(m["absent"], engine::KeyNotFoundError);
    EXPECT_EQ(m["num"], JsonValue(5));
}

enum class Kind { Vowel, Consonant };

TEST(BaseModelReads, EnumsByExactMemberName) {
    const BaseModel m(Doc(R"({"k":"Vowel","low":"vowel"})"));
    // The first pair spells out its type so that the list's element type can be deduced; the
    // second can then use plain braces.
    const auto members = {std::pair<std::string_view, Kind>{"Vowel", Kind::Vowel}, {"Consonant", Kind::Consonant}};
    EXPECT_EQ(m.GetEnum<Kind>("k", members), Kind::Vowel);
    EXPECT_THROW(m.GetEnum<Kind>("low", members), engine::ArgumentError);
    // An absent value has no default member to fall back on, so it fails just as an unknown name
    // does.
    EXPECT_THROW(m.GetEnum<Kind>("absent", members), engine::ArgumentError);
}

TEST(BaseModelReads, ModelListsSkipOtherKindsAndAreNoneWithoutAList) {
    const BaseModel m(Doc(R"({"words":[{"id":"a"},1,null,{"id":"b"}],"empty":[],"num":1})"));
    // Declared as a std::function because the template deduces its source and result types from
    // it, which a bare lambda would not allow.
    const std::function<std::shared_ptr<Letter>(const JsonRecordPtr&)> toLetter = [](const JsonRecordPtr& r) {
        return std::make_shared<Letter>(r);
    };
    const auto words = m.GetModelListFromArray("words", toLetter);
    ASSERT_TRUE(words);
    ASSERT_EQ(words->size(), 2u);
    EXPECT_EQ((*words)[1]->GetString("id"), "b");
    EXPECT_EQ((*words)[0]->GetRaw(), m.GetRaw()->At("words").AsList()->at(0).AsRecord());
    // A missing key and a value of another kind both give nullopt, while an empty list gives an
    // engaged but empty result.
    EXPECT_EQ(m.GetModelListFromArray("absent", toLetter), std::nullopt);
    EXPECT_EQ(m.GetModelListFromArray("num", toLetter), std::nullopt);
    EXPECT_TRUE(m.GetModelListFromArray("empty", toLetter)->empty());
    // An empty converter gives nullopt as well, even though "words" does hold a list.
    EXPECT_EQ(m.GetModelListFromArray("words", decltype(toLetter)()), std::nullopt);
    const std::function<int(const int64_t&)> twice = [](const int64_t& i) { return static_cast<int>(i * 2); };
    const BaseModel nums(Doc(R"({"n":[1,"x",2]})"));
    // Element types other than records work too: 1 becomes 2, "x" is skipped, and 2 becomes 4.
    const auto doubled = nums.GetModelListFromArray<int64_t, int>("n", twice);
    EXPECT_THAT(*doubled, ElementsAre(2, 4));
    int calls = 0;
    m.GetModel<int>("absent", [&](const JsonRecordPtr& r) { return ++calls + (r ? 10 : 0); });
    EXPECT_EQ(calls, 1);  // the converter runs for an absent record too
}

TEST(BaseModelWrites, AWriteThroughAModelChangesTheDocumentItCameFrom) {
    const JsonRecordPtr doc = Doc(R"({"Letters":[{"id":"A","nm":"a","sq":1}]})");
    const JsonRecordPtr letter = doc->At("Letters").AsList()->at(0).AsRecord();
    Letter model(letter);
    model.Set("nm", "Apple");
    model.Set("new", 7);
    // Overwriting keeps a key's place and a new key goes to the end. That is why "sq" still stands
    // before "new", although it was written after it.
    model.SetItem("sq", 9);
    EXPECT_EQ(JsonWriter::Write(JsonValue(doc)), R"({"Letters":[{"id":"A","nm":"Apple","sq":9,"new":7}]})");
    letter->Set("id", "B");  // and the other way round
    EXPECT_EQ(model.GetString("id"), "B");

    Letter empty;
    empty.Set("a", 1);  // no record: nothing, no failure
    EXPECT_EQ(empty.GetRaw(), nullptr);
    // SetItem is the strict counterpart of Set: without a record it throws, so a lost write is
    // noticed.
    EXPECT_THROW(empty.SetItem("a", 1), engine::InvalidOperationError);
    EXPECT_THROW(empty["a"], engine::KeyNotFoundError);
    // Attaches the existing record, after which the formerly empty model reads the "B" set above.
    empty.UpdateDoc(letter);
    EXPECT_EQ(empty.GetString("id"), "B");
    // The default text is the type's qualified name, so renaming Letter or moving it to another
    // namespace changes this value.
    EXPECT_EQ(empty.ToString(), "(anonymous namespace)::Letter");
}

}  // namespace
