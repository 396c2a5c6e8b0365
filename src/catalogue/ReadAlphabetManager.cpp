/*
 * Supplies the document name, which also serves as its root key.
 */
#include "catalogue/ReadAlphabetManager.h"

std::string ReadAlphabetManager::ResourceName() const { return "ReadAlphabets"; }
