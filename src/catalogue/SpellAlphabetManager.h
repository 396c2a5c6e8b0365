#pragma once
#include <memory>
#include <string>
#include <vector>

#include "catalogue/BaseConfig.h"
#include "catalogue/SpellAlphabet.h"

// The letters of the spell mode, in document order.
class SpellAlphabetManager : public BaseConfig<SpellAlphabetManager, SpellAlphabet> {
public:
    std::string ResourceName() const override;
    std::string RootKey() const override;
    Converter ItemConverter() const override;
    // The catalogue is read-only: NotImplementedError.
    void Save() override;

    // The first item whose Id equals the id exactly; null when none.
    static ItemPtr GetSpellAlphabetById(const std::string& id);
    // A new list of the items whose can-show flag is true, in catalogue order.
    static ItemList GetListSpellAlphabetsCanShow();
    // The catalogue's own item list; none when the document has no root list.
    static std::shared_ptr<ItemList> AllItems();
};
