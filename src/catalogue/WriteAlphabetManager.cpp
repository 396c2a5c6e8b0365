/*
 * Supplies the ReadOnlyCatalogue base with "WriteAlphabets", the resource name of this catalogue.
 */
#include "catalogue/WriteAlphabetManager.h"

std::string WriteAlphabetManager::ResourceName() const { return "WriteAlphabets"; }
