/*
 * Maps small letters to button background sprites through a table built on first use; the random
 * variant draws a letter and takes the same lookup.
 */
#include "shell/Constants.h"

#include <map>

#include "db/Database.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Random.h"

namespace {
// The n-th letter (from 0) takes sprite (n mod 6) + 1.
const std::map<std::string, std::string>& LetterTable() {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> t;
        // The six sprites repeat: a gets 1, f gets 6, g gets 1 again, and z (n = 25) gets 2.
        for (int n = 0; n < 26; ++n)
            t[std::string(1, static_cast<char>('a' + n))] = "Letter_Button_Bg_" + std::to_string(n % 6 + 1);
        return t;
    }();
    return table;
}
}  // namespace

const std::string& Constants::IS_MIGRATE_TO_LATEST() {
    return Database::MigratedToLatestKey();
}

const std::string& Constants::GetButtonBgFromLetter(const std::string& letter) {
    const auto& table = LetterTable();
    auto it = table.find(letter);
    if (it == table.end())
        throw engine::KeyNotFoundError("The given key '" + letter + "' was not present in the letter table.");
    return it->second;
}

const std::string& Constants::GetButtonBgByRandom() {
    // The upper bound has to be exclusive: 26 would give '{', which the lookup rejects by
    // throwing.
    const int n = engine::Random::Range(0, 26);
    return GetButtonBgFromLetter(std::string(1, static_cast<char>('a' + n)));
}
