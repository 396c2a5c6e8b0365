#pragma once
#include <memory>
#include <string>

#include "catalogue/ReadAlphabet.h"
#include "catalogue/ReadOnlyCatalogue.h"

// The letters of the read mode, in "sq" order, each with its words.
class ReadAlphabetManager : public ReadOnlyCatalogue<ReadAlphabetManager, ReadAlphabet, CatalogueOrder::BySequence> {
public:
    std::string ResourceName() const override;

    static ItemPtr GetReadAlphabetByName(const std::string& categoryName) { return FindByName(categoryName); }
    static ItemPtr GetReadAlphabetById(const std::string& id) { return FindById(id); }
    // The items whose can-show flag is true.
    static ItemList GetListReadAlphabetsCanShow() { return CanShow(); }
};
