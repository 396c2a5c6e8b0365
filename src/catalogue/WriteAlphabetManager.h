#pragma once
#include <memory>
#include <string>

#include "catalogue/ReadOnlyCatalogue.h"
#include "catalogue/WriteAlphabet.h"

// The letters of the write mode, in "sq" order.
class WriteAlphabetManager
    : public ReadOnlyCatalogue<WriteAlphabetManager, WriteAlphabet, CatalogueOrder::BySequence> {
public:
    std::string ResourceName() const override;

    static ItemPtr GetWriteAlphabetByName(const std::string& categoryName) { return FindByName(categoryName); }
    static ItemPtr GetWriteAlphabetById(const std::string& id) { return FindById(id); }
    // The items whose can-show flag is true.
    static ItemList GetListWriteReadAlphabetsCanShow() { return CanShow(); }
};
