#include "catalogue/SpellAlphabetManager.h"

#include "platform/engine/Errors.h"
#include "util/Util.h"

std::string SpellAlphabetManager::ResourceName() const { return "SpellAlphabets"; }
std::string SpellAlphabetManager::RootKey() const { return "SpellAlphabets"; }

SpellAlphabetManager::Converter SpellAlphabetManager::ItemConverter() const {
    static const Converter convert = [](const JsonRecordPtr& record) { return std::make_shared<SpellAlphabet>(record); };
    return convert;
}

void SpellAlphabetManager::Save() { throw engine::NotImplementedError("SpellAlphabetManager::Save: the catalogue \"SpellAlphabets\" is read-only"); }

SpellAlphabetManager::ItemPtr SpellAlphabetManager::GetSpellAlphabetById(const std::string& id) {
    return Util::FirstOrDefault(Instance()->Items(), [&](const ItemPtr& item) { return item->Id() == id; });
}

SpellAlphabetManager::ItemList SpellAlphabetManager::GetListSpellAlphabetsCanShow() {
    return Util::FilterList(Instance()->Items(), [](const ItemPtr& item) { return item->IsCanShow(); });
}

std::shared_ptr<SpellAlphabetManager::ItemList> SpellAlphabetManager::AllItems() { return Instance()->Items(); }
