#pragma once
#include <memory>
#include <string>
#include <vector>

#include "catalogue/BaseConfig.h"
#include "catalogue/ReadAlphabet.h"

// The letters of the read mode, in "sq" order, each with its words.
class ReadAlphabetManager : public BaseConfig<ReadAlphabetManager, ReadAlphabet> {
public:
    std::string ResourceName() const override;
    std::string RootKey() const override;
    Converter ItemConverter() const override;
    // The catalogue is read-only: NotImplementedError.
    void Save() override;

    // The first item whose Name equals the text; null when none.
    static ItemPtr GetReadAlphabetByName(const std::string& categoryName);
    // The first item whose Id equals the id exactly; null when none.
    static ItemPtr GetReadAlphabetById(const std::string& id);
    // A new list of the items whose can-show flag is true, in catalogue order.
    static ItemList GetListReadAlphabetsCanShow();
    // The catalogue's own item list; none when the document has no root list.
    static std::shared_ptr<ItemList> AllItems();

protected:
    // Sorted by Sequence, ascending; not stable.
    void PostLoad() override;
};
