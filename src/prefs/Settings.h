#pragma once
#include <memory>
#include <string>

#include "prefs/RunState.h"

// The shared settings: the plain fields of RunState live for one run; persisted properties have
// no storage of their own and read and write the shared LocalStorage on every access.
class Settings : public RunState {
public:
    // Creates the instance on the first call and then writes the first-run values.
    static Settings& get();
    // For tests and data-folder changes: the next get creates a fresh instance.
    static void ResetForTesting();

    // Persisted properties: each access reads or writes LocalStorage, and a write flushes it.
    bool isGotThreeStars() const;
    void isGotThreeStars(bool value);
    bool bAutoPlay() const;
    void bAutoPlay(bool value);
    int iActiveReadLetter() const;
    void iActiveReadLetter(int value);
    int iActiveWriteLetter() const;
    void iActiveWriteLetter(int value);
    int iActiveSpellLetter() const;
    void iActiveSpellLetter(int value);
    bool isGameSoundActive() const;
    void isGameSoundActive(bool value);
    bool isMigrateToLatestDone() const;
    void isMigrateToLatestDone(bool value);
    float iRed() const;
    void iRed(float value);
    float iGreen() const;
    void iGreen(float value);
    float iBlue() const;
    void iBlue(float value);
    // Quitting and leaving the slate need a grown-up's task; off unless stored on.
    bool isChildLock() const;
    void isChildLock(bool value);
    // A grown-up opened every letter; the child's own unlocks and stars are kept apart from it.
    bool isAllLettersOpen() const;
    void isAllLettersOpen(bool value);
    // The language a grown-up chose for the screens ("en", "hi"); empty: the system's.
    std::string interfaceLanguage() const;
    void interfaceLanguage(const std::string& value);

private:
    Settings() = default;
    void initSettings();
    void retrieveSettings();

    static std::unique_ptr<Settings> sharedObject;
};
