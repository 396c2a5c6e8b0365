#pragma once
#include <memory>
#include <string>

#include "catalogue/Category.h"
#include "catalogue/ReadOnlyCatalogue.h"

// The categories a catalogue screen can offer, from the document "Categories", in "sq" order.
class CategoryManager : public ReadOnlyCatalogue<CategoryManager, Category, CatalogueOrder::BySequence> {
public:
    std::string ResourceName() const override;

    static ItemPtr GetCategoryById(const std::string& id) { return FindById(id); }
    static ItemPtr GetCategoryByName(const std::string& categoryName) { return FindByName(categoryName); }
    // Every category whose Type equals the type exactly, in catalogue order.
    static ItemList GetCategoryByType(const std::string& type);
};
