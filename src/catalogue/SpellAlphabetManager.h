#pragma once
#include <memory>
#include <string>

#include "catalogue/ReadOnlyCatalogue.h"
#include "catalogue/SpellAlphabet.h"

// The letters of the spell mode, in document order.
class SpellAlphabetManager
    : public ReadOnlyCatalogue<SpellAlphabetManager, SpellAlphabet, CatalogueOrder::Document> {
public:
    std::string ResourceName() const override;

    static ItemPtr GetSpellAlphabetById(const std::string& id) { return FindById(id); }
    // The items whose can-show flag is true.
    static ItemList GetListSpellAlphabetsCanShow() { return CanShow(); }
};
