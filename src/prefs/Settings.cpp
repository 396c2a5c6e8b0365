/*
 * Gives the app one shared object whose paired getters and setters read and write the persistent
 * LocalStorage directly. No value is cached in this code, so a getter reflects whatever the store
 * holds at that moment. The first get() creates the object and fills in the sound, auto-play and
 * colour values; the remaining settings are left as the store has them.
 */
#include "prefs/Settings.h"

#include <string>

#include "db/Database.h"
#include "prefs/LocalStorage.h"

namespace {
// These strings are the names under which values persist between launches. Changing one leaves the
// old value unread, and for the five filled at start the default would take its place.
const std::string IS_GOT_ALL_STARS = "IS_GOT_ALL_STARS";
const std::string AUTO_PLAY_MODE = "AUTO_PLAY_MODE";
const std::string NUM_ACTIVE_READ_LETTER = "NUM_ACTIVE_READ_LETTER";
const std::string NUM_ACTIVE_WRITE_LETTER = "NUM_ACTIVE_WRITE_LETTER";
const std::string NUM_ACTIVE_SPELL_LETTER = "NUM_ACTIVE_SPELL_LETTER";
const std::string IS_GAME_SOUND = "IS_GAME_SOUND";
const std::string RED_COLOR = "RED_COLOR";
const std::string GREEN_COLOR = "GREEN_COLOR";
const std::string BLUE_COLOR = "BLUE_COLOR";
const std::string CHILD_LOCK = "CHILD_LOCK";
const std::string ALL_LETTERS_OPEN = "ALL_LETTERS_OPEN";
const std::string INTERFACE_LANGUAGE = "INTERFACE_LANGUAGE";

// Asks for the instance on every call, so a backend swapped in by SetInstanceForTesting is used
// from the next access on.
LocalStorage& Store() { return LocalStorage::Instance(); }
}  // namespace

std::unique_ptr<Settings> Settings::sharedObject;

Settings& Settings::get() {
    if (!sharedObject) {
        // Stored before the first-run writes, so a get made during them finds this instance.
        sharedObject.reset(new Settings());
        sharedObject->initSettings();
    }
    return *sharedObject;
}

// Drops only the object, not the stored values; references from earlier get() calls dangle, and
// the next get() runs the start-up fill again.
void Settings::ResetForTesting() { sharedObject.reset(); }

void Settings::initSettings() { retrieveSettings(); }

// Writes all five values back on every launch, also when nothing changed.
void Settings::retrieveSettings() {
    LocalStorage& store = Store();
    // HasKey separates a stored false from a missing key: sound that was switched off stays off,
    // and only an absent key becomes true.
    isGameSoundActive(store.HasKey(IS_GAME_SOUND) ? store.GetBool(IS_GAME_SOUND) : true);
    bAutoPlay(store.HasKey(AUTO_PLAY_MODE) ? store.GetBool(AUTO_PLAY_MODE) : true);
    // Each channel falls back on its own: with only RED_COLOR stored as 10, the colour becomes 10,
    // 194, 255.
    iRed(store.HasKey(RED_COLOR) ? store.GetFloat(RED_COLOR) : 66.0f);
    iGreen(store.HasKey(GREEN_COLOR) ? store.GetFloat(GREEN_COLOR) : 194.0f);
    iBlue(store.HasKey(BLUE_COLOR) ? store.GetFloat(BLUE_COLOR) : 255.0f);
}

bool Settings::isGotThreeStars() const { return Store().GetBool(IS_GOT_ALL_STARS); }
void Settings::isGotThreeStars(bool value) { Store().SetBool(IS_GOT_ALL_STARS, value); }
// Needs no fallback because retrieveSettings has already written the key; if the store is cleared
// later, nothing refills it until the object is created anew.
bool Settings::bAutoPlay() const { return Store().GetBool(AUTO_PLAY_MODE); }
void Settings::bAutoPlay(bool value) { Store().SetBool(AUTO_PLAY_MODE, value); }
int Settings::iActiveReadLetter() const { return Store().GetInt(NUM_ACTIVE_READ_LETTER); }
void Settings::iActiveReadLetter(int value) { Store().SetInt(NUM_ACTIVE_READ_LETTER, value); }
int Settings::iActiveWriteLetter() const { return Store().GetInt(NUM_ACTIVE_WRITE_LETTER); }
void Settings::iActiveWriteLetter(int value) { Store().SetInt(NUM_ACTIVE_WRITE_LETTER, value); }
int Settings::iActiveSpellLetter() const { return Store().GetInt(NUM_ACTIVE_SPELL_LETTER); }
void Settings::iActiveSpellLetter(int value) { Store().SetInt(NUM_ACTIVE_SPELL_LETTER, value); }
bool Settings::isGameSoundActive() const { return Store().GetBool(IS_GAME_SOUND); }
void Settings::isGameSoundActive(bool value) { Store().SetBool(IS_GAME_SOUND, value); }
// The key comes from Database, so this flag and any use of that key there share one stored value.
bool Settings::isMigrateToLatestDone() const { return Store().GetBool(Database::MigratedToLatestKey()); }
void Settings::isMigrateToLatestDone(bool value) { Store().SetBool(Database::MigratedToLatestKey(), value); }
float Settings::iRed() const { return Store().GetFloat(RED_COLOR); }
void Settings::iRed(float value) { Store().SetFloat(RED_COLOR, value); }
float Settings::iGreen() const { return Store().GetFloat(GREEN_COLOR); }
void Settings::iGreen(float value) { Store().SetFloat(GREEN_COLOR, value); }
float Settings::iBlue() const { return Store().GetFloat(BLUE_COLOR); }
void Settings::iBlue(float value) { Store().SetFloat(BLUE_COLOR, value); }
bool Settings::isChildLock() const { return Store().GetBool(CHILD_LOCK); }
void Settings::isChildLock(bool value) { Store().SetBool(CHILD_LOCK, value); }
bool Settings::isAllLettersOpen() const { return Store().GetBool(ALL_LETTERS_OPEN); }
void Settings::isAllLettersOpen(bool value) { Store().SetBool(ALL_LETTERS_OPEN, value); }
// Not filled at start, so a missing key is handled here by the store's default.
std::string Settings::interfaceLanguage() const { return Store().GetStringOrDefault(INTERFACE_LANGUAGE); }
void Settings::interfaceLanguage(const std::string& value) { Store().SetString(INTERFACE_LANGUAGE, value); }
