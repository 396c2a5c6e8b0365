#pragma once
#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/BaseModel.h"
#include "platform/engine/Errors.h"
#include "util/Util.h"

// A catalogue: one process-wide object per catalogue type, loaded on first use from the cache
// file or app resource named ResourceName, whose root list under RootKey becomes one item
// model per record. The catalogue is itself a model over its document, and every item shares
// its record with the document.
//
// Threads: the first Instance creates and loads the object under the type's re-entrant lock.
// Code inside that Load on the same thread reaches the object being loaded; any other thread
// waits on the lock until the load has ended, so it never sees a half-loaded catalogue.
template <class TConfig, class TItem>
class BaseConfig : public BaseModel {
public:
    using ItemPtr = std::shared_ptr<TItem>;
    using ItemList = std::vector<ItemPtr>;
    using Converter = std::function<ItemPtr(const JsonRecordPtr&)>;
    using Deserializer = std::function<JsonRecordPtr(const std::string&)>;

    BaseConfig() = default;
    explicit BaseConfig(JsonRecordPtr record) : BaseModel(std::move(record)) {}

    // The shared catalogue. A failed first load passes its error on and leaves the object
    // stored, without document, until Clear or Refresh.
    static std::shared_ptr<TConfig> Instance() {
        Shared& s = Slot();
        if (auto loaded = s.published.load(std::memory_order_acquire)) return loaded;
        std::lock_guard lock(s.padLock);
        if (s.instance) return s.instance;  // loaded meanwhile, or this thread is inside its Load
        auto created = std::make_shared<TConfig>();
        s.instance = created;
        try {
            static_cast<BaseConfig&>(*created).Load();
        } catch (...) {
            Publish(created);
            throw;
        }
        Publish(created);
        return created;
    }

    // For tests: forgets the shared catalogue of this type, as Clear does.
    static void ResetForTesting() { ForgetShared(); }

    // The item list itself, loaded on first read; none when the document has no root list.
    virtual std::shared_ptr<ItemList> Items() {
        std::lock_guard lock(Slot().padLock);
        if (!_Items) LoadItems();
        return _Items;
    }

    virtual std::string ResourceName() const = 0;
    // Empty text: no root key.
    virtual std::string RootKey() const = 0;
    virtual Deserializer DeserializeFunc() const {
        return [](const std::string& name) { return Util::DeSerializeJsonDocFromCacheOrResource(name); };
    }
    virtual Converter ItemConverter() const = 0;

    // Forgets the document, the items and the shared catalogue of the type.
    virtual void Clear() {
        std::lock_guard lock(Slot().padLock);
        UpdateDoc(nullptr);
        _Items.reset();
        ForgetShared();
    }

    // Loads this object afresh; it is no longer the shared one afterwards.
    virtual void Refresh() {
        std::lock_guard lock(Slot().padLock);
        Clear();
        Load();
    }

    // Appends the record to the root list and its model to the items, last, with no sort.
    virtual void Add(const JsonRecordPtr& record) {
        if (!record) throw engine::ArgumentNullError("record");
        std::lock_guard lock(Slot().padLock);
        const auto root = RootList();
        if (!root) return;
        root->push_back(JsonValue(record));
        _Items->push_back(ItemConverter()(record));
    }

    // Takes the item out of the items and its own record out of the root list, found by
    // identity: after a sort or skipped elements an item's position says nothing about
    // where its record sits.
    virtual void Remove(const ItemPtr& item) {
        std::lock_guard lock(Slot().padLock);
        const auto root = RootList();
        if (!root || !item) return;
        const auto at = std::find(_Items->begin(), _Items->end(), item);
        if (at == _Items->end()) return;
        _Items->erase(at);
        const JsonRecordPtr& record = item->GetRaw();
        const auto inRoot = std::find_if(root->begin(), root->end(), [&](const JsonValue& e) {
            return record && e.IsRecord() && e.AsRecord() == record;
        });
        if (inRoot != root->end()) root->erase(inRoot);
    }

    virtual void Save() = 0;

protected:
    virtual void PreLoad() {}
    virtual void PostLoad() {}

    virtual void Load() {
        std::lock_guard lock(Slot().padLock);
        PreLoad();
        JsonRecordPtr record = DeserializeFunc()(ResourceName());
        UpdateDoc(std::move(record));
        LoadItems();
        PostLoad();
    }

    // Builds the items from the root list, skipping every element that is not a record.
    virtual void LoadItems() {
        std::lock_guard lock(Slot().padLock);
        const std::string key = RootKey();
        if (key.empty() || !_Record) return;
        const auto root = Get<JsonListPtr>(key);
        if (!root) return;
        const Converter convert = ItemConverter();
        auto items = std::make_shared<ItemList>();
        items->reserve(root->size());
        for (const JsonValue& e : *root)
            if (e.IsRecord()) items->push_back(convert(e.AsRecord()));
        _Items = std::move(items);
    }

    // Sorts the items in place; not stable.
    void SortItems(const std::function<int(const ItemPtr&, const ItemPtr&)>& comparison) {
        if (!_Items) return;
        std::sort(_Items->begin(), _Items->end(),
                  [&](const ItemPtr& a, const ItemPtr& b) { return comparison(a, b) < 0; });
    }

    std::shared_ptr<ItemList> _Items;

private:
    struct Shared {
        std::recursive_mutex padLock;
        std::shared_ptr<TConfig> instance;  // under padLock
        // The instance once its first load has ended; read without the lock.
        std::atomic<std::shared_ptr<TConfig>> published;
    };
    // Created when the catalogue type is first used.
    static Shared& Slot() {
        static Shared s;
        return s;
    }
    static void ForgetShared() {
        Shared& s = Slot();
        std::lock_guard lock(s.padLock);
        s.published.store(nullptr, std::memory_order_release);
        s.instance.reset();
    }
    static void Publish(const std::shared_ptr<TConfig>& created) {
        Shared& s = Slot();
        if (s.instance == created) s.published.store(created, std::memory_order_release);
    }

    // The root list, loading the items first when needed; none when either is missing.
    JsonListPtr RootList() {
        if (!_Items) LoadItems();
        if (!_Items) return nullptr;
        const std::string key = RootKey();
        if (key.empty()) return nullptr;
        return Get<JsonListPtr>(key);
    }
};
