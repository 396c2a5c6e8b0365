/*
 * Checks Settings against the store beneath it: which properties are persisted, under which keys
 * and types, and which fields live in memory only. Tests write through one side and read through
 * the other, Settings on one hand and PreferenceStore or LocalStorage on the other. Restart from
 * the fixture stands for a new launch, so what is read after it must have come from the store or
 * from the defaults.
 */
#include <gmock/gmock.h>

#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "prefs/PrefsFixture.h"
#include "shell/Constants.h"

using engine::PreferenceStore;

namespace {

class SettingsTest : public PrefsFixture {};

TEST_F(SettingsTest, FirstLaunchWritesTheFiveFirstRunValuesInOrder) {
    Settings& s = Settings::get();
    // Both calls must give the same object, not equal copies.
    EXPECT_EQ(&Settings::get(), &s);

    // __KEYS holds the stored names with their types, comma-separated in the order they were first
    // written, so this one string checks order and types together.
    EXPECT_EQ(PreferenceStore::GetString("__KEYS"),
              "IS_GAME_SOUND:int,AUTO_PLAY_MODE:int,RED_COLOR:float,GREEN_COLOR:float,BLUE_COLOR:float");
    const auto entries = PreferenceStore::Entries();
    // Five values plus the __KEYS entry itself make six.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(PreferenceStore::GetInt("IS_GAME_SOUND"), 1);
    EXPECT_EQ(PreferenceStore::GetInt("AUTO_PLAY_MODE"), 1);
    EXPECT_EQ(PreferenceStore::GetFloat("RED_COLOR"), 66.0f);
    EXPECT_EQ(PreferenceStore::GetFloat("GREEN_COLOR"), 194.0f);
    EXPECT_EQ(PreferenceStore::GetFloat("BLUE_COLOR"), 255.0f);
    EXPECT_TRUE(s.isGameSoundActive());
    EXPECT_TRUE(s.bAutoPlay());
    EXPECT_EQ(s.iRed(), 66.0f);
    EXPECT_EQ(s.iGreen(), 194.0f);
    EXPECT_EQ(s.iBlue(), 255.0f);

    // The other properties read their defaults and get writes nothing for them.
    EXPECT_FALSE(s.isGotThreeStars());
    EXPECT_FALSE(s.isMigrateToLatestDone());
    EXPECT_EQ(s.iActiveReadLetter(), 0);
    EXPECT_EQ(s.iActiveWriteLetter(), 0);
    EXPECT_EQ(s.iActiveSpellLetter(), 0);
    // Still six after the five reads above, so reading a default did not store it.
    EXPECT_EQ(PreferenceStore::Entries().size(), 6u);

    Restart();  // durable without any explicit save
    EXPECT_EQ(PreferenceStore::GetFloat("BLUE_COLOR"), 255.0f);
}

TEST_F(SettingsTest, PlainFieldsStartFreshAtEveryLaunch) {
    Settings& s = Settings::get();
    EXPECT_EQ(s.iMaxPointInAlph, 8);
    // Each field is set to something other than its starting value, or the checks after the
    // restart would prove nothing.
    s.iMaxPointInAlph = 3;
    s.isPauseScreenOpen = true;
    s.iAdShowCounter = 4;
    s.iAdCount = 2;
    s.bTapOnBoardButton = true;

    Restart();
    // The instance is fetched again after Restart; the earlier reference is not used past it.
    Settings& next = Settings::get();
    EXPECT_EQ(next.iMaxPointInAlph, 8);
    EXPECT_FALSE(next.isPauseScreenOpen);
    EXPECT_EQ(next.iAdShowCounter, 0);
    EXPECT_EQ(next.iAdCount, 0);
    EXPECT_FALSE(next.bTapOnBoardButton);
    EXPECT_FALSE(next.isCapLockOn);
    EXPECT_FALSE(next.isShowDotsLine);
}

// The menu's pause flag (and every other plain field) stays in memory: a flush while it is set
// writes only the persisted keys, and the next launch starts with it cleared.
TEST_F(SettingsTest, APauseFlagSetDuringAFlushIsNotInTheFile) {
    Settings& s = Settings::get();
    s.isPauseScreenOpen = true;
    s.iAdShowCounter = 4;
    s.isCapLockOn = true;
    s.iRed(10.0f);  // a persisted write, which flushes the store
    LocalStorage::Instance().Save();

    const std::string text = ReadFile(StoreFile());
    const auto stored = nlohmann::json::parse(text);
    std::set<std::string> keys;
    // Collected into a set, so the comparison asks which keys are present and not in what order.
    // An extra key fails it as surely as a missing one.
    for (const auto& entry : stored.at("entries").items()) keys.insert(entry.key());
    EXPECT_EQ(keys, (std::set<std::string>{"__KEYS", "IS_GAME_SOUND", "AUTO_PLAY_MODE", "RED_COLOR", "GREEN_COLOR",
                                           "BLUE_COLOR"}));
    std::string lower = text;
    // Lowering the whole text finds the word in any casing, in values such as the __KEYS list as
    // well as in key names. The cast to unsigned char is needed because std::tolower is undefined
    // for negative char values other than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower.find("pause"), std::string::npos) << text;

    Restart();
    EXPECT_FALSE(Settings::get().isPauseScreenOpen);
    EXPECT_EQ(Settings::get().iRed(), 10.0f);
}

TEST_F(SettingsTest, StoredFirstRunValuesWinOverTheDefaultsAtTheNextLaunch) {
    Settings::get().isGameSoundActive(false);
    Settings::get().bAutoPlay(false);
    Settings::get().iRed(10.0f);
    // A stored zero must count as a value and not as a missing one: blue has to come back as 0,
    // not 255. Green is left alone and so keeps its first-run 194.
    Settings::get().iBlue(0.0f);

    Restart();
    Settings& s = Settings::get();
    EXPECT_FALSE(s.isGameSoundActive());
    EXPECT_FALSE(s.bAutoPlay());
    EXPECT_EQ(s.iRed(), 10.0f);
    EXPECT_EQ(s.iGreen(), 194.0f);
    EXPECT_EQ(s.iBlue(), 0.0f);
}

// Only a stored 1 is shown to read as on; a 2 reads as off and is replaced by 0. The property is
// read before the store is checked, so the test does not tell whether the launch or the read does
// the rewriting.
TEST_F(SettingsTest, ASoundValueOfTwoReadsOffAndIsRewrittenAsZero) {
    PreferenceStore::SetInt("IS_GAME_SOUND", 2);
    PreferenceStore::Save();
    Restart();
    EXPECT_FALSE(Settings::get().isGameSoundActive());
    EXPECT_EQ(PreferenceStore::GetInt("IS_GAME_SOUND"), 0);
}

// Ties a store key to the getter and setter expected to use it. The lambdas in the table call
// Settings::get() on each use, so they hold no reference to an instance.
struct BoolProperty {
    std::string key;
    std::function<bool()> get;
    std::function<void(bool)> set;
};

// The same pairing for whole-number properties.
struct IntProperty {
    std::string key;
    std::function<int()> get;
    std::function<void(int)> set;
};

TEST_F(SettingsTest, PersistedPropertiesReadAndWriteTheirStoreKeys) {
    const std::vector<BoolProperty> bools = {
        {"IS_GOT_ALL_STARS", [] { return Settings::get().isGotThreeStars(); },
         [](bool v) { Settings::get().isGotThreeStars(v); }},
        {"AUTO_PLAY_MODE", [] { return Settings::get().bAutoPlay(); }, [](bool v) { Settings::get().bAutoPlay(v); }},
        {"IS_GAME_SOUND", [] { return Settings::get().isGameSoundActive(); },
         [](bool v) { Settings::get().isGameSoundActive(v); }},
        {"IS_MIGRATE_TO_LATEST_1.1", [] { return Settings::get().isMigrateToLatestDone(); },
         [](bool v) { Settings::get().isMigrateToLatestDone(v); }},
    };
    // Pins the constant to the literal key used in the table above; changing it would lose the
    // value stored under the old key.
    EXPECT_EQ(Constants::IS_MIGRATE_TO_LATEST(), "IS_MIGRATE_TO_LATEST_1.1");
    for (const auto& p : bools) {
        // Both values are written because some flags are already 1 from the first launch: for
        // AUTO_PLAY_MODE, setting true alone would pass even if the setter did nothing.
        p.set(true);
        EXPECT_EQ(PreferenceStore::GetInt(p.key), 1) << p.key;
        p.set(false);
        EXPECT_EQ(PreferenceStore::GetInt(p.key), 0) << p.key;
        // Written beneath Settings while its last set value was false, so a getter that remembered
        // it would fail. It also leaves each flag at 1, which the checks after the restart rely
        // on.
        LocalStorage::Instance().SetInt(p.key, 1);  // never cached: reads see the store
        EXPECT_TRUE(p.get()) << p.key;
    }

    const std::vector<IntProperty> ints = {
        {"NUM_ACTIVE_READ_LETTER", [] { return Settings::get().iActiveReadLetter(); },
         [](int v) { Settings::get().iActiveReadLetter(v); }},
        {"NUM_ACTIVE_WRITE_LETTER", [] { return Settings::get().iActiveWriteLetter(); },
         [](int v) { Settings::get().iActiveWriteLetter(v); }},
        {"NUM_ACTIVE_SPELL_LETTER", [] { return Settings::get().iActiveSpellLetter(); },
         [](int v) { Settings::get().iActiveSpellLetter(v); }},
    };
    for (const auto& p : ints) {
        p.set(12);
        EXPECT_EQ(PreferenceStore::GetInt(p.key), 12) << p.key;
        // A negative number shows that the getter returns what is stored without clamping: 12 was
        // set, -4 must be read. The -4 stays for the check after the restart.
        LocalStorage::Instance().SetInt(p.key, -4);
        EXPECT_EQ(p.get(), -4) << p.key;
    }

    Settings::get().iGreen(7.0f);
    EXPECT_EQ(PreferenceStore::GetFloat("GREEN_COLOR"), 7.0f);
    Restart();
    Settings& s = Settings::get();
    EXPECT_TRUE(s.isGotThreeStars());
    EXPECT_TRUE(s.isMigrateToLatestDone());
    EXPECT_EQ(s.iActiveSpellLetter(), -4);
    EXPECT_EQ(s.iGreen(), 7.0f);
}

}  // namespace
