/*
 * Tests the loading, sharing and reloading of a catalogue through small classes derived from
 * BaseConfig. A test puts a document in the cache, asks for Instance(), and checks the items
 * against the raw document. Plain serves the ordinary cases, Reentrant calls Instance() from
 * within its own load, and Slow holds a load open while a second thread asks for it. Instances,
 * counters and the gate are static, so the fixture has to drop the instances before each test.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

#include "catalogue/BaseConfig.h"
#include "catalogue/CatalogueFixture.h"
#include "util/JsonWriter.h"

using testing::ElementsAre;

namespace {

class Entry : public BaseModel {
public:
    using BaseModel::BaseModel;
    std::optional<std::string> Id() const { return GetString("id"); }
    int Sq() const { return GetInt("sq"); }
};
using EntryPtr = std::shared_ptr<Entry>;

// Passing the derived class as Self gives each test catalogue separate static state, so loading
// Plain changes neither Slow's instance nor its counter.
template <class Self>
class TestCatalogue : public BaseConfig<Self, Entry> {
public:
    using Base = BaseConfig<Self, Entry>;
    // Counts loads, not Instance() calls, because PreLoad raises it. It is atomic because a load
    // may run on another thread, as in the Slow test.
    static inline std::atomic<int> loads{0};
    std::string ResourceName() const override { return "TestDoc"; }
    std::string RootKey() const override { return "Items"; }
    typename Base::Converter ItemConverter() const override {
        return [](const JsonRecordPtr& r) { return std::make_shared<Entry>(r); };
    }
    void Save() override { throw engine::NotImplementedError("TestCatalogue::Save"); }

protected:
    void PreLoad() override { ++loads; }
};

class Plain : public TestCatalogue<Plain> {};

// Its PostLoad reaches its own shared instance, as a catalogue's static look-ups do.
class Reentrant : public TestCatalogue<Reentrant> {
public:
    // Used only for comparing addresses, so it does not own the catalogue; the entry below is held
    // by a shared pointer.
    static inline const Reentrant* seenInPostLoad = nullptr;
    static inline EntryPtr foundInPostLoad;

protected:
    void PostLoad() override {
        // Calls Instance() while that same call is still loading further up the stack. It must
        // return the object under construction, neither waiting for itself nor starting a second
        // load.
        seenInPostLoad = Instance().get();
        foundInPostLoad = Util::FirstOrDefault(Instance()->Items(), [](const EntryPtr& e) { return e->Id() == "b"; });
    }
};

// Its document read blocks until the test opens the gate.
class Slow : public TestCatalogue<Slow> {
public:
    // These are static because the deserializer lambda captures nothing. The mutex guards both
    // flags: "loading" reports that the read has begun, and "open" lets it finish.
    static inline std::mutex m;
    static inline std::condition_variable cv;
    static inline bool loading = false, open = false;

    Deserializer DeserializeFunc() const override {
        return [](const std::string& name) {
            std::unique_lock lock(m);
            loading = true;
            cv.notify_all();
            // Waiting releases the mutex, which lets the test thread take it to see "loading" and
            // later to set "open". The predicate also covers a gate that is already open.
            cv.wait(lock, [] { return open; });
            return Util::DeSerializeJsonDocFromCacheOrResource(name);
        };
    }
};

class BaseConfigTest : public CatalogueFixture {
protected:
    // The static instances outlive a test, so a catalogue loaded earlier would hide the document
    // written by the next one. Only Plain's counter is zeroed, as Plain is the one loaded by
    // several tests.
    void SetUp() override {
        CatalogueFixture::SetUp();
        Plain::ResetForTesting();
        Reentrant::ResetForTesting();
        Slow::ResetForTesting();
        Plain::loads = 0;
    }
    std::string Doc(const std::shared_ptr<Plain>& c) const { return JsonWriter::Write(JsonValue(c->GetRaw())); }
};

std::vector<std::string> Ids(const std::shared_ptr<std::vector<EntryPtr>>& items) {
    std::vector<std::string> ids;
    for (const auto& e : *items) ids.push_back(e->Id().value_or("?"));
    return ids;
}

TEST_F(BaseConfigTest, InstanceIsSharedAndLoadedOnceAndSkipsNonRecords) {
    // Six elements, two of them records. The number, null, text and nested list are passed over
    // without an error.
    WriteCache("TestDoc", R"({"title":"T","Items":[{"id":"a"},1,null,"x",[],{"id":"b"}]})");
    const auto first = Plain::Instance();
    EXPECT_EQ(Plain::Instance(), first);
    EXPECT_EQ(Plain::loads, 1);
    EXPECT_THAT(Ids(first->Items()), ElementsAre("a", "b"));
    EXPECT_EQ(first->GetString("title"), "T");  // the catalogue is a model over its document
}

TEST_F(BaseConfigTest, ItemsShareTheirRecordsAndAddAppendsToDocumentAndItems) {
    WriteCache("TestDoc", R"({"Items":[{"id":"a"}]})");
    const auto c = Plain::Instance();
    (*c->Items())[0]->Set("nm", "Apple");
    auto added = JsonRecord::Make();
    added->Set("id", "z");
    // One call changes two places: the record is appended to the root list in the document, and a
    // model over that same record is appended to Items().
    c->Add(added);
    EXPECT_EQ(Doc(c), R"({"Items":[{"id":"a","nm":"Apple"},{"id":"z"}]})");
    ASSERT_EQ(c->Items()->size(), 2u);
    const EntryPtr z = c->Items()->back();
    EXPECT_EQ(z->GetRaw(), added);
    // More records than any reserve: earlier item models still reach their own records.
    for (int i = 0; i < 100; ++i) c->Add(JsonRecord::Make());
    z->Set("nm", "Zebra");
    EXPECT_EQ(c->GetRaw()->At("Items").AsList()->at(1).AsRecord()->At("nm"), JsonValue("Zebra"));
    // A null record is refused with an error, whereas adding to a document without a root list is
    // silently ignored.
    EXPECT_THROW(c->Add(nullptr), engine::ArgumentNullError);
}

TEST_F(BaseConfigTest, WithoutRootListThereAreNoItemsAndAddDoesNothing) {
    // The root key exists but holds a record, not a list, which counts as having no items.
    WriteCache("TestDoc", R"({"Items":{"id":"a"}})");
    const auto c = Plain::Instance();
    EXPECT_EQ(c->Items(), nullptr);
    c->Add(JsonRecord::Make());
    EXPECT_EQ(Doc(c), R"({"Items":{"id":"a"}})");
    EXPECT_EQ(c->Items(), nullptr);
}

TEST_F(BaseConfigTest, ClearAndRefreshLoadAgainIntoANewSharedObject) {
    WriteCache("TestDoc", R"({"Items":[{"id":"a"}]})");
    const auto first = Plain::Instance();
    // The cache changes while "first" is still loaded; the new content is not picked up until
    // Clear has dropped the shared instance.
    WriteCache("TestDoc", R"({"Items":[{"id":"b"}]})");
    first->Clear();
    EXPECT_EQ(first->GetRaw(), nullptr);
    EXPECT_EQ(first->Items(), nullptr);
    const auto second = Plain::Instance();
    EXPECT_NE(second, first);
    EXPECT_THAT(Ids(second->Items()), ElementsAre("b"));

    WriteCache("TestDoc", R"({"Items":[{"id":"c"}]})");
    // Unlike Clear, Refresh also reloads the object it is called on, so "second" shows c. The next
    // Instance() call still builds a new object.
    second->Refresh();
    EXPECT_THAT(Ids(second->Items()), ElementsAre("c"));
    const auto third = Plain::Instance();
    EXPECT_NE(third, second);
    EXPECT_THAT(Ids(third->Items()), ElementsAre("c"));
    // The four loads are the first Instance(), the one after Clear, the Refresh itself, and the
    // Instance() after it.
    EXPECT_EQ(Plain::loads, 4);
}

TEST_F(BaseConfigTest, LoadInsideLoadOnTheSameThreadReachesTheObjectBeingLoaded) {
    WriteCache("TestDoc", R"({"Items":[{"id":"a"},{"id":"b"}]})");
    const auto c = Reentrant::Instance();
    EXPECT_EQ(Reentrant::seenInPostLoad, c.get());
    ASSERT_NE(Reentrant::foundInPostLoad, nullptr);
    // Finding the very entry that Items() holds later shows that the items were already built when
    // PostLoad ran.
    EXPECT_EQ(Reentrant::foundInPostLoad, c->Items()->at(1));
    EXPECT_EQ(Reentrant::loads, 1);
}

// Whether a thread of this process sleeps in the kernel, as one blocked on a lock does.
bool IsAsleep(long tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // With the text "7 (a b) S", the last parenthesis is at index 6 and the state letter at index
    // 8. A file that could not be read leaves the text empty, which gives false.
    const auto name = text.rfind(')');  // the state follows the name, which may hold spaces
    return name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'S';
}

TEST_F(BaseConfigTest, AnotherThreadWaitsForAFirstLoadAndSeesTheWholeCatalogue) {
    WriteCache("TestDoc", R"({"Items":[{"id":"a"},{"id":"b"},{"id":"c"}]})");
    std::shared_ptr<Slow> loaded, waited;
    std::size_t seenCount = 0;
    std::atomic<bool> askedStarted{false}, askedReturned{false}, documentOnReturn{false};
    std::atomic<long> askerTid{0};

    std::thread loader([&] { loaded = Slow::Instance(); });
    {
        // Waits until the loader is inside its document read, so the asker is certain to arrive
        // during a first load.
        std::unique_lock lock(Slow::m);
        Slow::cv.wait(lock, [] { return Slow::loading; });
    }
    std::thread asker([&] {
        // The directories under /proc/self/task are named by kernel thread id, which
        // std::thread::id does not provide. It is stored before askedStarted, so the id is valid
        // once the main thread sees that flag.
        askerTid = syscall(SYS_gettid);
        askedStarted = true;
        waited = Slow::Instance();
        askedReturned = true;
        documentOnReturn = waited->GetRaw() != nullptr;
        const auto items = waited->Items();
        seenCount = items ? items->size() : 0;
    });
    while (!askedStarted) std::this_thread::yield();
    // Nothing but the catalogue's lock puts the asker to sleep: wait until it does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Ends when the asker returns, sleeps, or 20 seconds have passed; the two checks below tell
    // these outcomes apart.
    while (!askedReturned && !IsAsleep(askerTid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // EXPECT, not ASSERT: leaving the test here would destroy threads that are still joinable,
    // which ends the process.
    EXPECT_FALSE(askedReturned) << "a second thread got the catalogue while its first load ran";
    EXPECT_TRUE(IsAsleep(askerTid)) << "the second thread never blocked on the first load";
    {
        // The flag is set under the mutex so that the loader cannot miss the notification between
        // testing its predicate and going to sleep.
        std::lock_guard lock(Slow::m);
        Slow::open = true;
    }
    Slow::cv.notify_all();
    loader.join();
    asker.join();
    // The plain variables written by the two threads are read only after both joins, so they need
    // no lock of their own.
    EXPECT_EQ(waited, loaded);
    EXPECT_TRUE(documentOnReturn);
    EXPECT_EQ(seenCount, 3u);
    EXPECT_EQ(Slow::loads, 1);
}

}  // namespace
