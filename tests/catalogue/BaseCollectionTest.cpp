/*
 * Covers three wrappers around a raw JSON list. BaseList works directly on the shared list and
 * casts an element when it is read. BaseCollection converts the elements into models when it is
 * built and then keeps two lists, the raw one and the models, which some calls change together and
 * others do not. BaseCollectionSorted adds an order to the models alone. Many checks therefore
 * look at both sides: the models through Names, and the document through the raw pointer or
 * JsonWriter.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/BaseCollectionSorted.h"
#include "catalogue/BaseList.h"
#include "catalogue/BaseModel.h"
#include "util/JsonReader.h"
#include "util/JsonWriter.h"
#include "util/Util.h"

using testing::ElementsAre;

namespace {

JsonListPtr List(const std::string& json) { return JsonReader::Read(json).AsList(); }

// Minimal model for the collections. Its text is the "nm" value, which makes order and ToString
// output easy to compare.
class Named : public BaseModel {
public:
    using BaseModel::BaseModel;
    std::string ToString() const override { return GetAsString("nm"); }
    int Sq() const { return GetInt("sq"); }
};
using NamedPtr = std::shared_ptr<Named>;

// The record may be null: a null element in the raw list is passed here as well and yields a model
// without a record.
NamedPtr Make(const JsonRecordPtr& r) { return std::make_shared<Named>(r); }

std::vector<std::string> Names(const BaseCollection<Named>& c) {
    std::vector<std::string> out;
    // A model over a null record prints as "", because its "nm" is absent; "<null>" would mean
    // that the model pointer itself is null.
    for (const auto& m : c) out.push_back(m ? m->ToString() : "<null>");
    return out;
}

TEST(BaseListTest, WorksOnTheSharedListAndCastsOnRead) {
    const JsonListPtr raw = List(R"(["a",null,"b",3])");
    BaseList<std::string> list(raw);
    EXPECT_EQ(list.Count(), 4u);  // the odd element fails only when read
    EXPECT_EQ(list[0], "a");
    EXPECT_EQ(list[1], std::nullopt);
    EXPECT_THROW(list[3], engine::InvalidCastError);
    EXPECT_THROW(list[4], engine::IndexOutOfRangeError);
    // The steps from here: SetAt gives a, null, b, c; Insert and Add give z, a, null, b, c, d;
    // Remove takes out the null; RemoveAt(0) takes out z. That leaves a, b, c, d.
    list.SetAt(3, "c");
    list.Insert(0, "z");
    list.Add("d");
    EXPECT_TRUE(list.Remove(JsonValue(nullptr)));
    EXPECT_FALSE(list.Remove("nope"));
    list.RemoveAt(0);
    EXPECT_EQ(list.IndexOf("b"), 1);
    EXPECT_TRUE(list.Contains("d"));
    EXPECT_EQ(JsonWriter::Write(JsonValue(raw)), R"(["a","b","c","d"])");  // the caller's list changed
    // Four elements starting at index 1 exactly fill five slots. Starting at 2 would need six, so
    // the second CopyTo throws.
    std::vector<std::optional<std::string>> copy(5, "x");
    list.CopyTo(copy, 1);
    EXPECT_THAT(copy, ElementsAre("x", "a", "b", "c", "d"));
    EXPECT_THROW(list.CopyTo(copy, 2), engine::ArgumentError);
}

TEST(BaseListTest, EnumerationCastsAndFailsWhenTheListChangesUnderIt) {
    BaseList<std::string> list(List(R"(["a","b",1])"));
    std::vector<std::string> seen;
    // The loop itself is the statement under test. The failure comes at the third element, after
    // "a" and "b" were delivered.
    EXPECT_THROW(
        for (const auto& s : list) seen.push_back(*s), engine::InvalidCastError);
    EXPECT_THAT(seen, ElementsAre("a", "b"));

    BaseList<std::string> growing(List(R"(["a","b"])"));
    const JsonValue extra("c");
    // The first Add succeeds and the enumeration then fails, so the count ends at 3: two original
    // elements and one added.
    EXPECT_THROW(
        for (auto it = growing.begin(); it != growing.end(); ++it) growing.Add(extra), engine::InvalidOperationError);
    EXPECT_EQ(growing.Count(), 3u);
}

TEST(BaseCollectionTest, ModelsShareTheRecordsAndAddingARecordLandsInTheDocument) {
    const JsonRecordPtr doc = JsonReader::Read(R"({"items":[{"nm":"a"},null,{"nm":"b"}]})").AsRecord();
    const JsonListPtr raw = doc->At("items").AsList();
    BaseCollection<Named> c(raw, Make);
    ASSERT_EQ(c.Count(), 3u);
    EXPECT_EQ(c[1]->GetRaw(), nullptr);  // a null element gives the converter's model of null
    c[0]->Set("nm", "A");
    EXPECT_EQ(raw->at(0).AsRecord()->At("nm"), JsonValue("A"));

    // Taken before the Add on purpose; the loop below uses it to show which models an enumeration
    // already under way covers.
    auto started = c.begin();
    auto record = JsonRecord::Make();
    record->Set("nm", "c");
    c.Add(record);
    EXPECT_EQ(JsonWriter::Write(JsonValue(doc)), R"({"items":[{"nm":"A"},null,{"nm":"b"},{"nm":"c"}]})");
    EXPECT_EQ(c[3]->GetRaw(), record);
    int before = 0;
    for (auto it = started; it != c.end(); ++it) ++before;
    EXPECT_EQ(before, 3);  // an enumeration started before the Add does not see it

    c.Add(c[0]);  // a model only: the raw list stays
    // The models go from A, "", b, c, A to A, "", c, A. The raw list keeps its four elements,
    // since neither the Add nor the Remove of a model touches it.
    c.Remove(c[2]);
    EXPECT_EQ(raw->size(), 4u);
    EXPECT_THAT(Names(c), ElementsAre("A", "", "c", "A"));
    c.Remove(c[0]);  // both occurrences
    // Models are matched by identity, not by record: this new model wraps the same record as "c",
    // yet "c" stays.
    c.Remove(std::make_shared<Named>(record));  // not in the collection
    EXPECT_THAT(Names(c), ElementsAre("", "c"));
}

TEST(BaseCollectionTest, UpdateRawAndText) {
    BaseCollection<Named> c(List(R"([{"nm":"a"},{"nm":"b"},{"nm":"x"}])"), Make);
    // A null raw list is stored but leaves the three models in place; a real list, as below,
    // replaces them.
    c.UpdateRaw(nullptr);
    EXPECT_EQ(c.Count(), 3u);
    EXPECT_EQ(c.GetRaw(), nullptr);
    c.UpdateRaw(List(R"([{"nm":"a"},{"nm":"b"}])"));
    EXPECT_EQ(c.ToString(), "[Collection Count:2\na\n\tb]");
    BaseCollection<Named> empty(List("[]"), Make);
    EXPECT_EQ(empty.ToString(), "[Collection Count:0\n<empty>]");
    // Unlike null, a number cannot become a record, so the constructor itself throws.
    EXPECT_THROW(BaseCollection<Named>(List(R"([{"nm":"a"},1])"), Make), engine::InvalidCastError);
}

TEST(BaseCollectionSortedTest, SortsWhenBuiltAndWhenAskedButNotOnAdd) {
    // Builds the ordering from a key function, so models with a smaller "sq" come first.
    auto bySq = Util::GetComparisonAscending<NamedPtr>([](const NamedPtr& m) { return m->Sq(); });
    BaseCollectionSorted<Named> c(List(R"([{"nm":"c","sq":3},{"nm":"a","sq":1},{"nm":"none"},{"nm":"b","sq":2}])"),
                                  Make, bySq);
    EXPECT_THAT(Names(c), ElementsAre("none", "a", "b", "c"));  // a missing "sq" counts as 0
    auto first = JsonRecord::Make();
    first->Set("nm", "first");
    // A sequence of -1 sorts ahead of the missing one that counts as 0, so the later Sort has to
    // move this item from last place to first.
    first->Set("sq", -1);
    c.Add(first);
    EXPECT_THAT(Names(c), ElementsAre("none", "a", "b", "c", "first"));
    c.Sort();
    EXPECT_THAT(Names(c), ElementsAre("first", "none", "a", "b", "c"));
    EXPECT_EQ(c.GetRaw()->size(), 5u);
    EXPECT_EQ(c.GetRaw()->at(0).AsRecord()->At("nm"), JsonValue("c"));  // the document keeps its order
}

}  // namespace
