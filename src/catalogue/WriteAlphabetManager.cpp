#include "catalogue/WriteAlphabetManager.h"

#include "platform/engine/Errors.h"
#include "util/Util.h"

std::string WriteAlphabetManager::ResourceName() const { return "WriteAlphabets"; }
std::string WriteAlphabetManager::RootKey() const { return "WriteAlphabets"; }

WriteAlphabetManager::Converter WriteAlphabetManager::ItemConverter() const {
    static const Converter convert = [](const JsonRecordPtr& record) { return std::make_shared<WriteAlphabet>(record); };
    return convert;
}

void WriteAlphabetManager::Save() { throw engine::NotImplementedError("WriteAlphabetManager::Save: the catalogue \"WriteAlphabets\" is read-only"); }

void WriteAlphabetManager::PostLoad() {
    BaseConfig::PostLoad();
    Items();
    SortItems(Util::GetComparisonAscending<ItemPtr>([](const ItemPtr& item) { return item->Sequence(); }));
}

WriteAlphabetManager::ItemPtr WriteAlphabetManager::GetWriteAlphabetByName(const std::string& categoryName) {
    return Util::FirstOrDefault(Instance()->Items(), [&](const ItemPtr& item) { return item->Name() == categoryName; });
}

WriteAlphabetManager::ItemPtr WriteAlphabetManager::GetWriteAlphabetById(const std::string& id) {
    return Util::FirstOrDefault(Instance()->Items(), [&](const ItemPtr& item) { return item->Id() == id; });
}

WriteAlphabetManager::ItemList WriteAlphabetManager::GetListWriteReadAlphabetsCanShow() {
    return Util::FilterList(Instance()->Items(), [](const ItemPtr& item) { return item->IsCanShow(); });
}

std::shared_ptr<WriteAlphabetManager::ItemList> WriteAlphabetManager::AllItems() { return Instance()->Items(); }
