/*
 * Supplies the document name, which also serves as its root key.
 */
#include "catalogue/SpellAlphabetManager.h"

std::string SpellAlphabetManager::ResourceName() const { return "SpellAlphabets"; }
