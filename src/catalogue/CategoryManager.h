#pragma once
#include <memory>
#include <string>
#include <vector>

#include "catalogue/BaseConfig.h"
#include "catalogue/Category.h"

// The categories a catalogue screen can offer, from the document "Categories", in "sq" order.
class CategoryManager : public BaseConfig<CategoryManager, Category> {
public:
    std::string ResourceName() const override;
    std::string RootKey() const override;
    Converter ItemConverter() const override;
    // The catalogue is read-only: NotImplementedError.
    void Save() override;

    // The catalogue's own item list, sorted by Sequence; none when the document has no root list.
    static std::shared_ptr<ItemList> AllItems();
    // The first category whose Id equals the id exactly; null when none.
    static ItemPtr GetCategoryById(const std::string& id);
    // The first category whose Name equals the text; null when none.
    static ItemPtr GetCategoryByName(const std::string& categoryName);
    // A new list of every category whose Type equals the type exactly, in catalogue order.
    static ItemList GetCategoryByType(const std::string& type);

protected:
    // Sorted by Sequence, ascending; not stable.
    void PostLoad() override;
};
