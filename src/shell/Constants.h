#pragma once
#include <string>

// Shared constants of the app.
class Constants {
public:
    static constexpr bool isGreyscaleActiveted = false;
    static constexpr int MinActiveReadLetter = 1;
    static constexpr int MinActiveWriteLetter = 1;
    static constexpr int MinActiveSpellLetter = 5;

    static inline const std::string NUM_ACTIVE_READ_LETTER = "NUM_ACTIVE_READ_LETTER";
    static inline const std::string NUM_ACTIVE_WRITE_LETTER = "NUM_ACTIVE_WRITE_LETTER";
    static inline const std::string NUM_ACTIVE_SPELL_LETTER = "NUM_ACTIVE_SPELL_LETTER";
    static inline const std::string AUTO_PLAY_MODE = "AUTO_PLAY_MODE";
    static inline const std::string IS_GOT_ALL_STARS = "IS_GOT_ALL_STARS";
    static inline const std::string IS_GAME_SOUND = "IS_GAME_SOUND";
    static inline const std::string RED_COLOR = "RED_COLOR";
    static inline const std::string GREEN_COLOR = "GREEN_COLOR";
    static inline const std::string BLUE_COLOR = "BLUE_COLOR";

    // "IS_MIGRATE_TO_LATEST_" followed by the latest schema version.
    static const std::string& IS_MIGRATE_TO_LATEST();

    // The background sprite of a letter button: one of the 26 small letters, matched exactly;
    // anything else fails with engine::KeyNotFoundError.
    static const std::string& GetButtonBgFromLetter(const std::string& letter);
    // The background of a letter drawn at random with the engine's generator.
    static const std::string& GetButtonBgByRandom();
};
