/*
 * Exercises the read, spell and write alphabet managers through their static calls, first on the
 * shipped documents and then on small JSON documents written into the cache. Tests that supply a
 * document write it before the first manager call, so the load picks it up. The show/hide flags
 * live outside the documents, in LocalStorage under the bare id, which is how one catalogue's
 * change reaches the other two. Restart separates what was stored from what was only held in
 * memory, and the last test compares the sorted items with the raw document behind them.
 */
#include <gmock/gmock.h>

#include "catalogue/CatalogueFixture.h"
#include "prefs/DefaultLocalStorage.h"
#include "util/JsonWriter.h"

using testing::ElementsAre;

namespace {

class AlphabetCatalogueTest : public CatalogueFixture {};

// Accepts any pointer-like list of items, so one helper serves all three managers and a
// collection's Items(). The pointer is dereferenced unchecked, so a catalogue without items must
// not be passed. An item without an id becomes "?" and still holds its place in the result.
template <class List>
std::vector<std::string> Ids(const List& items) {
    std::vector<std::string> ids;
    for (const auto& e : *items) ids.push_back(e->Id().value_or("?"));
    return ids;
}

TEST_F(AlphabetCatalogueTest, TheShippedCataloguesHoldTheWholeAlphabet) {
    const auto read = ReadAlphabetManager::AllItems();
    const auto spell = SpellAlphabetManager::AllItems();
    const auto write = WriteAlphabetManager::AllItems();
    // This has to be an ASSERT: Ids and the loops below dereference the three lists, and a null
    // one must end the test here.
    ASSERT_TRUE(read && spell && write);
    std::vector<std::string> letters;
    // Builds one-character strings, "A" to "Z", in order. The comparisons below therefore check
    // order and completeness as well as the absence of extra letters.
    for (char c = 'A'; c <= 'Z'; ++c) letters.emplace_back(1, c);
    EXPECT_EQ(Ids(read), letters);
    EXPECT_EQ(Ids(spell), letters);
    EXPECT_EQ(Ids(write), letters);
    for (const auto& letter : *read) {
        EXPECT_FALSE(letter->Words().empty()) << *letter->Id();
        EXPECT_TRUE(letter->ClipName()) << *letter->Id();
        // All three parts must be present on each shipped word, so a word with an id but no clip
        // name fails here.
        for (const auto& word : letter->Words()) EXPECT_TRUE(word->Id() && word->WordName() && word->WordClipName());
    }
    for (const auto& letter : *spell) {
        EXPECT_FALSE(letter->IsLoadByUrl());
        EXPECT_TRUE(letter->WordName() && letter->CharClipName());
    }
    EXPECT_EQ(ReadAlphabetManager::GetReadAlphabetByName("Q")->Words()[0]->WordName(), "Queen");
    EXPECT_EQ(WriteAlphabetManager::GetWriteAlphabetById("M")->Name(), "M");
    EXPECT_EQ(SpellAlphabetManager::GetSpellAlphabetById("Z")->WordName(), "Zebra");
    EXPECT_EQ(ReadAlphabetManager::Instance()->AllItems(), read);  // the list itself, not a copy
}

// Expected order for the read catalogue: X has no "sq" and counts as 0, A is 1, B and B2 share 2,
// and C is 3. The spell records carry no "sq" and stay as written.
TEST_F(AlphabetCatalogueTest, ReadAndWriteSortBySequenceWithMissingFirstSpellKeepsItsOrder) {
    // B2 gives its sequence as the text "2" and B as the number 2, so the two tie only if text is
    // parsed as a number.
    WriteCache("ReadAlphabets", R"({"ReadAlphabets":[{"id":"C","sq":3,"nm":"c"},{"id":"A","sq":1,"nm":"a"},
        {"id":"B2","sq":"2","nm":"b"},{"id":"X","nm":"x"},{"id":"B","sq":2,"nm":"b"}]})");
    WriteCache("WriteAlphabets", R"({"WriteAlphabets":[{"id":"C","sq":3},{"id":"A","sq":1},{"id":"B","sq":2}]})");
    WriteCache("SpellAlphabets", R"({"SpellAlphabets":[{"id":"C"},{"id":"A"},{"id":"B"}]})");
    const auto read = Ids(ReadAlphabetManager::AllItems());
    // Only positions 0, 1 and the last are fixed. Positions 2 and 3 hold B and B2 in either order,
    // so they are not checked by id.
    EXPECT_EQ(read.front(), "X");
    EXPECT_EQ(read[1], "A");
    EXPECT_EQ(read.back(), "C");
    EXPECT_THAT(Ids(WriteAlphabetManager::AllItems()), ElementsAre("A", "B", "C"));
    EXPECT_THAT(Ids(SpellAlphabetManager::AllItems()), ElementsAre("C", "A", "B"));
    // Two letters share the name b; either may come first in an unstable sort, but the
    // look-up gives the first in sorted order.
    EXPECT_EQ(ReadAlphabetManager::GetReadAlphabetByName("b"), ReadAlphabetManager::AllItems()->at(2));
    EXPECT_EQ(ReadAlphabetManager::GetReadAlphabetByName("B"), nullptr);  // case matters
    // The id look-up is exact too: "B2" is found, with its text sequence read as 2, while "b2"
    // below finds nothing.
    EXPECT_EQ(ReadAlphabetManager::GetReadAlphabetById("B2")->Sequence(), 2);
    EXPECT_EQ(ReadAlphabetManager::GetReadAlphabetById("b2"), nullptr);
}

TEST_F(AlphabetCatalogueTest, CanShowFlagsDefaultToTrueAreStoredOnFirstReadAndAreSharedByBareId) {
    LocalStorage& store = LocalStorage::Instance();
    // The key must be absent before any flag is read; otherwise the checks below could not show
    // that reading created it.
    EXPECT_FALSE(store.HasKey("A"));
    // Building this list asks every letter for its flag. An unset flag reads as true and is stored
    // at that moment, which gives 26 visible letters and 26 new keys.
    EXPECT_EQ(ReadAlphabetManager::GetListReadAlphabetsCanShow().size(), 26u);
    for (char c = 'A'; c <= 'Z'; ++c) EXPECT_TRUE(store.HasKey(std::string(1, c)) && store.GetBool(std::string(1, c)));

    // The flag is set on the write letter but read back through the read and spell letters. It
    // reaches them because all three use the same key, "A".
    WriteAlphabetManager::GetWriteAlphabetById("A")->IsCanShow(false);
    EXPECT_FALSE(ReadAlphabetManager::GetReadAlphabetById("A")->IsCanShow());
    EXPECT_FALSE(SpellAlphabetManager::GetSpellAlphabetById("A")->IsCanShow());
    // One of 26 letters is now hidden, leaving 25, and the first visible spelling letter moves
    // from A to B.
    EXPECT_EQ(WriteAlphabetManager::GetListWriteReadAlphabetsCanShow().size(), 25u);
    EXPECT_EQ(SpellAlphabetManager::GetListSpellAlphabetsCanShow().front()->Id(), "B");

    const auto apple = ReadAlphabetManager::GetReadAlphabetById("A");
    // Words carry flags of their own. Hiding the first leaves one fewer in the visible list, whose
    // front is then the second word, at index 1 of Words().
    apple->Words()[0]->IsCanShow(false);
    ASSERT_EQ(apple->GetListWordsCanShow().size(), apple->Words().size() - 1);
    EXPECT_EQ(apple->GetListWordsCanShow()[0], apple->Words()[1]);

    Restart();  // the flags were flushed as they were written
    EXPECT_FALSE(ReadAlphabetManager::GetReadAlphabetById("A")->IsCanShow());
    // B was never set to false, so it shows that the restart restored individual flags and did not
    // hide everything.
    EXPECT_TRUE(ReadAlphabetManager::GetReadAlphabetById("B")->IsCanShow());
}

// An id is a LocalStorage key as it stands; the key list must still read back whole when an
// id holds the characters that separate its entries.
TEST_F(AlphabetCatalogueTest, AnIdWithKeyListSeparatorsKeepsTheStoredKeyListSound) {
    // The first id holds a comma and a colon. The second already looks like an escaped comma, so
    // it must not come back as "c,".
    WriteCache("SpellAlphabets", R"({"SpellAlphabets":[{"id":"a,b:int"},{"id":"c%2C"},{"id":"plain"}]})");
    // Sets true for the first two ids and false for "plain"; the next line then turns "a,b:int" to
    // false. After the restart the expected values are therefore false, true, false.
    for (const auto& letter : *SpellAlphabetManager::AllItems()) letter->IsCanShow(letter->Id() != "plain");
    SpellAlphabetManager::GetSpellAlphabetById("a,b:int")->IsCanShow(false);

    Restart();
    EXPECT_FALSE(SpellAlphabetManager::GetSpellAlphabetById("a,b:int")->IsCanShow());
    EXPECT_TRUE(SpellAlphabetManager::GetSpellAlphabetById("c%2C")->IsCanShow());
    EXPECT_FALSE(SpellAlphabetManager::GetSpellAlphabetById("plain")->IsCanShow());
    // Reads the whole store, not just the three known ids, so a fragment such as "a" left by a
    // split key would show up as an additional entry.
    const auto data = LocalStorage::Instance().GetSerializedData();
    std::vector<std::string> keys;
    for (const auto& [key, value] : data) keys.push_back(key);
    EXPECT_THAT(keys, ElementsAre("a,b:int", "c%2C", "plain"));  // no invented or split keys
    LocalStorage::Instance().DeleteKey("a,b:int");
    LocalStorage::Instance().Save();  // a deletion is durable at the next flush
    Restart();
    // Three keys less the deleted one leaves two, counted after a restart so that the saved state
    // is what is measured.
    EXPECT_EQ(LocalStorage::Instance().GetSerializedData().size(), 2u);
}

// Malformed values do not stop a document from loading. Each fails, or falls back, when its own
// accessor is called, and neighbouring records stay usable.
TEST_F(AlphabetCatalogueTest, OddValuesFailWhereTheyAreRead) {
    WriteCache("SpellAlphabets", R"({"SpellAlphabets":[{"id":"A","isLoadByUrl":"true"},{"id":1},{"id":"C"}]})");
    WriteCache("ReadAlphabets", R"({"ReadAlphabets":[{"id":"A","arrayWord":[{"id":"w"},7]},{"id":"B"}]})");
    // The text "true" is not a boolean and is not converted. C has no such field at all, which
    // reads as false.
    EXPECT_THROW(SpellAlphabetManager::GetSpellAlphabetById("A")->IsLoadByUrl(), engine::InvalidCastError);
    EXPECT_FALSE(SpellAlphabetManager::GetSpellAlphabetById("C")->IsLoadByUrl());
    EXPECT_EQ(SpellAlphabetManager::AllItems()->at(1)->Id(), std::nullopt);  // a number is no id
    // The record without a usable id still counts as visible, giving 3. Setting its flag is
    // refused on the next line, because there is no key to store it under.
    EXPECT_EQ(SpellAlphabetManager::GetListSpellAlphabetsCanShow().size(), 3u);
    EXPECT_THROW(SpellAlphabetManager::AllItems()->at(1)->IsCanShow(false), engine::ArgumentNullError);

    const auto a = ReadAlphabetManager::GetReadAlphabetById("A");
    // The 7 in "arrayWord" is not a record, so the whole read fails even though the first word is
    // valid.
    EXPECT_THROW(a->Words(), engine::InvalidCastError);
    EXPECT_THROW(a->Words(), engine::InvalidCastError);  // not half a list the second time
    EXPECT_TRUE(ReadAlphabetManager::GetReadAlphabetById("B")->Words().empty());
    EXPECT_EQ(a->ArrayWord(), std::nullopt);
}

TEST_F(AlphabetCatalogueTest, AMissingDocumentIsAnEmptyCatalogueAndSaveIsRefused) {
    // The document exists but lacks the root key, so the item list is null, not an empty list. The
    // look-ups and the visible list must cope with that null.
    WriteCache("WriteAlphabets", R"({"Other":[]})");
    EXPECT_EQ(WriteAlphabetManager::AllItems(), nullptr);
    EXPECT_EQ(WriteAlphabetManager::GetWriteAlphabetById("A"), nullptr);
    EXPECT_EQ(WriteAlphabetManager::GetWriteAlphabetByName("A"), nullptr);
    EXPECT_TRUE(WriteAlphabetManager::GetListWriteReadAlphabetsCanShow().empty());
    EXPECT_THROW(WriteAlphabetManager::Instance()->Save(), engine::NotImplementedError);
    EXPECT_THROW(ReadAlphabetManager::Instance()->Save(), engine::NotImplementedError);
    EXPECT_THROW(SpellAlphabetManager::Instance()->Save(), engine::NotImplementedError);
}

// After a sort an item's position is not its record's place in the root list.
TEST_F(AlphabetCatalogueTest, RemoveAfterASortTakesOutTheItemsOwnRecord) {
    // Sorted items are A, B, C, while the root list is C, "note", A, B. A is item 0 but raw
    // element 2, so removing by item position would take out C's record.
    WriteCache("WriteAlphabets", R"({"WriteAlphabets":[{"id":"C","sq":3},"note",{"id":"A","sq":1},{"id":"B","sq":2}]})");
    const auto c = WriteAlphabetManager::Instance();
    // Keeps its own shared pointer to the item, so the same model can be passed to Remove again
    // once the collection has dropped it.
    const auto a = WriteAlphabetManager::GetWriteAlphabetById("A");
    c->Remove(a);
    EXPECT_THAT(Ids(c->Items()), ElementsAre("B", "C"));
    EXPECT_EQ(JsonWriter::Write(JsonValue(c->GetRaw())),
              R"({"WriteAlphabets":[{"id":"C","sq":3},"note",{"id":"B","sq":2}]})");
    c->Remove(a);  // no longer there: nothing changes
    // The raw list still holds C, "note" and B. The text entry never became an item, yet it counts
    // here.
    EXPECT_EQ(c->GetRaw()->At("WriteAlphabets").AsList()->size(), 3u);
}

}  // namespace
