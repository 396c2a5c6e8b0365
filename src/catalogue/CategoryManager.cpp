#include "catalogue/CategoryManager.h"

#include "platform/engine/Errors.h"
#include "util/Util.h"

std::string CategoryManager::ResourceName() const { return "Categories"; }
std::string CategoryManager::RootKey() const { return "Categories"; }

CategoryManager::Converter CategoryManager::ItemConverter() const {
    static const Converter convert = [](const JsonRecordPtr& record) { return std::make_shared<Category>(record); };
    return convert;
}

void CategoryManager::Save() {
    throw engine::NotImplementedError("CategoryManager::Save: the catalogue \"Categories\" is read-only");
}

void CategoryManager::PostLoad() {
    BaseConfig::PostLoad();
    Items();
    SortItems(Util::GetComparisonAscending<ItemPtr>([](const ItemPtr& item) { return item->Sequence(); }));
}

std::shared_ptr<CategoryManager::ItemList> CategoryManager::AllItems() { return Instance()->Items(); }

CategoryManager::ItemPtr CategoryManager::GetCategoryById(const std::string& id) {
    return Util::FirstOrDefault(Instance()->Items(), [&](const ItemPtr& item) { return item->Id() == id; });
}

CategoryManager::ItemPtr CategoryManager::GetCategoryByName(const std::string& categoryName) {
    return Util::FirstOrDefault(Instance()->Items(),
                                [&](const ItemPtr& item) { return item->Name() == categoryName; });
}

CategoryManager::ItemList CategoryManager::GetCategoryByType(const std::string& type) {
    return Util::FilterList(Instance()->Items(), [&](const ItemPtr& item) { return item->Type() == type; });
}
