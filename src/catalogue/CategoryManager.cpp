/*
 * Names the category document and filters its items by type.
 */
#include "catalogue/CategoryManager.h"

std::string CategoryManager::ResourceName() const { return "Categories"; }

// A category without a type matches no argument, not even an empty one.
CategoryManager::ItemList CategoryManager::GetCategoryByType(const std::string& type) {
    return FindAll([&](const ItemPtr& item) { return item->Type() == type; });
}
