#pragma once
#include <memory>
#include <string>
#include <vector>

#include "catalogue/BaseConfig.h"
#include "catalogue/WriteAlphabet.h"

// The letters of the write mode, in "sq" order.
class WriteAlphabetManager : public BaseConfig<WriteAlphabetManager, WriteAlphabet> {
public:
    std::string ResourceName() const override;
    std::string RootKey() const override;
    Converter ItemConverter() const override;
    // The catalogue is read-only: NotImplementedError.
    void Save() override;

    // The first item whose Name equals the text; null when none.
    static ItemPtr GetWriteAlphabetByName(const std::string& categoryName);
    // The first item whose Id equals the id exactly; null when none.
    static ItemPtr GetWriteAlphabetById(const std::string& id);
    // A new list of the items whose can-show flag is true, in catalogue order.
    static ItemList GetListWriteReadAlphabetsCanShow();
    // The catalogue's own item list; none when the document has no root list.
    static std::shared_ptr<ItemList> AllItems();

protected:
    // Sorted by Sequence, ascending; not stable.
    void PostLoad() override;
};
