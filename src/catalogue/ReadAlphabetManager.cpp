#include "catalogue/ReadAlphabetManager.h"

#include "platform/engine/Errors.h"
#include "util/Util.h"

std::string ReadAlphabetManager::ResourceName() const { return "ReadAlphabets"; }
std::string ReadAlphabetManager::RootKey() const { return "ReadAlphabets"; }

ReadAlphabetManager::Converter ReadAlphabetManager::ItemConverter() const {
    static const Converter convert = [](const JsonRecordPtr& record) { return std::make_shared<ReadAlphabet>(record); };
    return convert;
}

void ReadAlphabetManager::Save() { throw engine::NotImplementedError("ReadAlphabetManager::Save: the catalogue \"ReadAlphabets\" is read-only"); }

void ReadAlphabetManager::PostLoad() {
    BaseConfig::PostLoad();
    Items();
    SortItems(Util::GetComparisonAscending<ItemPtr>([](const ItemPtr& item) { return item->Sequence(); }));
}

ReadAlphabetManager::ItemPtr ReadAlphabetManager::GetReadAlphabetByName(const std::string& categoryName) {
    return Util::FirstOrDefault(Instance()->Items(), [&](const ItemPtr& item) { return item->Name() == categoryName; });
}

ReadAlphabetManager::ItemPtr ReadAlphabetManager::GetReadAlphabetById(const std::string& id) {
    return Util::FirstOrDefault(Instance()->Items(), [&](const ItemPtr& item) { return item->Id() == id; });
}

ReadAlphabetManager::ItemList ReadAlphabetManager::GetListReadAlphabetsCanShow() {
    return Util::FilterList(Instance()->Items(), [](const ItemPtr& item) { return item->IsCanShow(); });
}

std::shared_ptr<ReadAlphabetManager::ItemList> ReadAlphabetManager::AllItems() { return Instance()->Items(); }
