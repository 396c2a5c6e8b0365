#pragma once
#include <memory>
#include <string>

#include "catalogue/BaseConfig.h"
#include "platform/engine/Errors.h"
#include "util/Util.h"

// How a catalogue keeps its items after loading.
enum class CatalogueOrder { Document, BySequence };

// What the shipped catalogues share: a document that is never written back, whose root key is
// its own name, items that are models on their own records, and the look-ups by id and name.
// A catalogue names its document and exposes the look-ups under the names its callers use.
template <class TConfig, class TItem, CatalogueOrder Order>
class ReadOnlyCatalogue : public BaseConfig<TConfig, TItem> {
    using Base = BaseConfig<TConfig, TItem>;

public:
    using typename Base::Converter;
    using typename Base::ItemList;
    using typename Base::ItemPtr;

    std::string RootKey() const override { return this->ResourceName(); }

    Converter ItemConverter() const override {
        static const Converter convert = [](const JsonRecordPtr& record) { return std::make_shared<TItem>(record); };
        return convert;
    }

    // NotImplementedError: the catalogue is read-only.
    void Save() override {
        throw engine::NotImplementedError("Save: the catalogue \"" + this->ResourceName() + "\" is read-only");
    }

    // The catalogue's own item list; none when the document has no root list.
    static std::shared_ptr<ItemList> AllItems() { return TConfig::Instance()->Items(); }

protected:
    // The first item whose Id equals the id exactly; null when none.
    static ItemPtr FindById(const std::string& id) {
        return Util::FirstOrDefault(AllItems(), [&](const ItemPtr& item) { return item->Id() == id; });
    }
    // The first item whose Name equals the text; null when none.
    static ItemPtr FindByName(const std::string& name) {
        return Util::FirstOrDefault(AllItems(), [&](const ItemPtr& item) { return item->Name() == name; });
    }
    // A new list of the items that pass, in catalogue order.
    template <class Pred>
    static ItemList FindAll(Pred pass) {
        return Util::FilterList(AllItems(), pass);
    }
    static ItemList CanShow() {
        return FindAll([](const ItemPtr& item) { return item->IsCanShow(); });
    }

    // Sorted by Sequence, ascending, when the catalogue asks for it; not stable.
    void PostLoad() override {
        Base::PostLoad();
        if constexpr (Order == CatalogueOrder::BySequence)
            this->SortItemsBy([](const ItemPtr& item) { return item->Sequence(); });
    }
};
