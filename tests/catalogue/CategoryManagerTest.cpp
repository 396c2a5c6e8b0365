/*
 * Exercises the shared category catalogue against the shipped data, a fixture document, a broken
 * document and the counts kept in LocalStorage. The catalogue loads on first use, so a test that
 * brings its own cache file writes it before its first CategoryManager call. Items come back as
 * shared pointers, or as null where a lookup finds nothing. The last two tests form a pair: one
 * stores a count and starts this same program as a child process, and the other, run inside that
 * child, reads the count back from disk.
 */
#include <gmock/gmock.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include "catalogue/CatalogueFixture.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Set in the second process of CountIsKeptInLocalStorageAndSurvivesARestart: the data folder to read.
constexpr const char* kChildDirVar = "SLATE_CATEGORY_COUNT_DIR";

class CategoryManagerTest : public CatalogueFixture {};

// An item without an id shows up as "?", so a failing comparison prints the whole list instead of
// stopping on an empty optional.
std::vector<std::string> Ids(const std::vector<CategoryManager::ItemPtr>& items) {
    std::vector<std::string> ids;
    for (const auto& e : items) ids.push_back(e->Id().value_or("?"));
    return ids;
}

TEST_F(CategoryManagerTest, TheShippedCategoriesComeInSequenceOrderWithEveryField) {
    const auto all = CategoryManager::AllItems();
    ASSERT_TRUE(all);
    ASSERT_GE(all->size(), 3u);
    // Equal sequence numbers are allowed, only a fall fails. The size check above guarantees at
    // least two comparisons, so the loop cannot pass by having nothing to compare.
    for (std::size_t i = 1; i < all->size(); ++i) EXPECT_LE((*all)[i - 1]->Sequence(), (*all)[i]->Sequence());
    for (const auto& c : *all) {
        // This asks only whether each field is present. A field that is there but holds empty text
        // still passes.
        EXPECT_TRUE(c->Id() && c->Name() && c->Description() && c->Quantity() && c->TextureName() && c->Type())
            << c->Id().value_or("?");
        EXPECT_GE(c->Cost(), 0);
    }
    const auto chalk = CategoryManager::GetCategoryById("big_chalk");
    ASSERT_NE(chalk, nullptr);
    EXPECT_EQ(chalk->Name(), "Big Chalk");
    EXPECT_EQ(chalk->Cost(), 10);
    EXPECT_EQ(chalk->Quantity(), "2 sticks");
    EXPECT_EQ(chalk->TextureName(), "cat_big_chalk");
    // Pointers are compared here, so both lookups have to hand out the same object and not two
    // equal ones.
    EXPECT_EQ(CategoryManager::GetCategoryByName("Big Chalk"), chalk);
    EXPECT_THAT(Ids(CategoryManager::GetCategoryByType("stickers")), ElementsAre("star_stickers", "animal_stickers"));
}

TEST_F(CategoryManagerTest, FixtureDocumentSortsFindsAndFiltersByType) {
    // The entries are stored in the order 3, 1, 2 to show that loading sorts them, and the bare
    // 42, which is not an object, must be dropped without spoiling the rest.
    WriteCache("Categories", R"({"Categories":[
        {"id":"c","sq":3,"nm":"Three","cost":"7","type":"t","url":"https://img/c.png"},
        {"id":"a","sq":1,"nm":"One","type":"t"},
        {"id":"b","sq":2,"nm":"Two"},
        42]})");
    const auto all = CategoryManager::AllItems();
    EXPECT_THAT(Ids(*all), ElementsAre("a", "b", "c"));
    EXPECT_EQ(CategoryManager::GetCategoryById("c")->Cost(), 7);  // a numeric string
    EXPECT_EQ(CategoryManager::GetCategoryById("c")->ImageURL(), "https://img/c.png");
    EXPECT_EQ(CategoryManager::GetCategoryById("a")->Cost(), 0);
    EXPECT_EQ(CategoryManager::GetCategoryById("a")->Quantity(), std::nullopt);
    EXPECT_EQ(CategoryManager::GetCategoryById("zz"), nullptr);
    // Names match by exact case: the document holds "Two", so "two" finds nothing.
    EXPECT_EQ(CategoryManager::GetCategoryByName("two"), nullptr);
    EXPECT_THAT(Ids(CategoryManager::GetCategoryByType("t")), ElementsAre("a", "c"));
    EXPECT_TRUE(CategoryManager::GetCategoryByType("").empty());  // no "type" is no type
    EXPECT_THROW(CategoryManager::Instance()->Save(), engine::NotImplementedError);
}

// A cache file that is not JSON fails the first use with the reader's error; the object
// stays as the empty shared catalogue, and a Refresh after the file is mended loads it.
TEST_F(CategoryManagerTest, AnInvalidCacheFileFailsInstanceAndARefreshAfterTheFixLoadsIt) {
    WriteCache("Categories", R"({"Categories":[{"id":"a"},)");
    try {
        CategoryManager::Instance();
        FAIL() << "no error for an invalid cache file";
    } catch (const engine::FormatError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Invalid JSON string"));
    }
    const auto broken = CategoryManager::Instance();  // no second load, no error
    EXPECT_EQ(broken->GetRaw(), nullptr);
    EXPECT_EQ(CategoryManager::AllItems(), nullptr);
    EXPECT_EQ(CategoryManager::GetCategoryById("a"), nullptr);
    EXPECT_TRUE(CategoryManager::GetCategoryByType("t").empty());

    WriteCache("Categories", R"({"Categories":[{"id":"a","sq":2},{"id":"b","sq":1}]})");
    // Refresh fills the object it is called on and also leaves a different one as the shared
    // instance. A caller that kept the old pointer sees the loaded items, but later Instance calls
    // return another object.
    broken->Refresh();
    EXPECT_THAT(Ids(*broken->Items()), ElementsAre("b", "a"));
    EXPECT_NE(CategoryManager::Instance(), broken);
    EXPECT_EQ(CategoryManager::GetCategoryById("a")->Sequence(), 2);
}

// The second process of CountIsKeptInLocalStorageAndSurvivesARestart; does nothing in an ordinary run.
TEST(CategoryCountChild, ReadsTheCountsAnotherProcessWrote) {
    const char* dir = std::getenv(kChildDirVar);
    if (!dir) GTEST_SKIP() << "runs only as the second process of CountIsKeptInLocalStorageAndSurvivesARestart";
    // This test has no fixture, so it points the app at the parent's folder itself. The folder is
    // set first because the reload then reads the preferences from there.
    engine::DataFolders::SetWritable(dir);
    engine::PreferenceStore::Reload();
    LocalStorage::ResetInstanceForTesting();
    EXPECT_EQ(CategoryManager::GetCategoryById("crayon_box")->Count(), 4);
    EXPECT_EQ(CategoryManager::GetCategoryById("big_chalk")->Count(), 0);
    EXPECT_EQ(CategoryManager::GetCategoryById("star_stickers")->Count(), -1);
}

TEST_F(CategoryManagerTest, CountIsKeptInLocalStorageAndSurvivesARestart) {
    const auto box = CategoryManager::GetCategoryById("crayon_box");
    const auto chalk = CategoryManager::GetCategoryById("big_chalk");
    EXPECT_EQ(box->Count(), 0);
    box->Count(4);
    // The key ends in the category's id, which keeps the counts apart: chalk still reads 0 below.
    EXPECT_EQ(LocalStorage::Instance().GetInt("Category_key_id_crayon_box"), 4);
    EXPECT_EQ(box->Count(), 4);
    EXPECT_EQ(chalk->Count(), 0);
    // A key that was never stored counts as 0, so one decrement leaves -1, and Count passes that
    // on without raising it to 0.
    LocalStorage::Instance().Decrement("Category_key_id_star_stickers");  // read straight from the store
    EXPECT_EQ(CategoryManager::GetCategoryById("star_stickers")->Count(), -1);

    // The same test program, as another process on this data folder.
    const std::string command = "/proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=CategoryCountChild.ReadsTheCountsAnotherProcessWrote 2>&1";
    // The command names this process by its pid, since /proc/self inside the shell that popen
    // starts would mean another program. The variable must be set before popen, because a child
    // takes its environment at the start, and it is removed at once so that the rest of this run
    // does not see it.
    ASSERT_EQ(setenv(kChildDirVar, dir.c_str(), 1), 0);
    FILE* child = popen(command.c_str(), "r");
    unsetenv(kChildDirVar);
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, child)) output += buffer;
    // The output is read to its end before pclose, so the child cannot hang on a full pipe while
    // this process waits for it.
    const int status = pclose(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // The exit status alone proves little, because a skipped test or a filter that matches nothing
    // also exits with 0. The text shows that one test really ran.
    EXPECT_THAT(output, HasSubstr("[  PASSED  ] 1 test."));
    EXPECT_THAT(output, testing::Not(HasSubstr("SKIPPED")));
}

}  // namespace
