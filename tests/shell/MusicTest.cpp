/*
 * Checks the background music from the sound file itself to the manager that plays it: starting,
 * stopping, living through scene changes and obeying the stored sound preference. Most tests open
 * the fixture's "PlayScene", whose stub board screen creates the manager if none exists and asks
 * it to play. They then compare the "music" events with the state of the live audio source.
 */
#include <fstream>
#include <stdexcept>

#include "ShellFixture.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Errors.h"

class Music : public ShellFixture {
protected:
    // Looked up afresh on each call, so it holds good after a scene load or a relaunch. It throws
    // because a function that returns a reference cannot use ASSERT macros; the test framework
    // reports the exception as a failure.
    Loop_BG_Sound_Manager& Manager() const {
        auto* o = world->Find(Loop_BG_Sound_Manager::OBJECT_NAME);
        auto* m = o ? o->GetComponent<Loop_BG_Sound_Manager>() : nullptr;
        if (!m) throw std::runtime_error("no music manager");
        return *m;
    }
    engine::AudioSource& Source() const {
        auto* s = Manager().sourceList.at(0).get();
        if (!s) throw std::runtime_error("the music manager has lost its source");
        return *s;
    }
    std::vector<std::string> MusicActions() const {
        std::vector<std::string> out;
        for (const auto& e : Events("music")) out.push_back(e["action"].text());
        return out;
    }
    // The board screen's sound toggle: store the preference, then follow it.
    void Toggle() {
        auto& s = Settings::get();
        // Stored before the manager is called, because PlayAudio plays nothing while the
        // preference is off.
        s.isGameSoundActive(!s.isGameSoundActive());
        if (s.isGameSoundActive())
            Manager().PlayAudio(Loop_BG_Sound_Manager::PLAY_LIST::color_bg);
        else
            Manager().StopAudio();
    }
};

TEST_F(Music, TheLoopIsARealTuneInTheAssets) {
    auto clip = engine::AudioClip::Load(Loop_BG_Sound_Manager::MUSIC_CLIP);
    ASSERT_NE(clip, nullptr);
    std::ifstream in(clip->file, std::ios::binary);
    // The 44 bytes of a plain PCM WAV header; the offsets below hold only when the data chunk
    // directly follows a 16 byte format chunk.
    std::vector<unsigned char> h(44);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(h.data()), 44));
    // WAV numbers are little-endian: the bytes 0x22 0x56 give 0x5622, which is 22050.
    auto u16 = [&](int at) { return h[at] | (h[at + 1] << 8); };
    auto u32 = [&](int at) { return static_cast<unsigned>(u16(at)) | (static_cast<unsigned>(u16(at + 2)) << 16); };
    EXPECT_EQ(std::string(h.begin(), h.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(h.begin() + 8, h.begin() + 12), "WAVE");
    EXPECT_EQ(u16(22), 1);         // mono
    EXPECT_EQ(u32(24), 22050u);    // sample rate
    EXPECT_EQ(u16(34), 16);        // bits per sample
    // Data bytes over two bytes a sample and 22050 samples a second, so 352800 bytes last 8
    // seconds.
    const double seconds = u32(40) / 2.0 / 22050.0;
    EXPECT_GE(seconds, 8.0);
    EXPECT_LE(seconds, 16.0);
}

TEST_F(Music, PlaysOnStartStopsAtOnceAndRestartsFromTheTop) {
    Open("PlayScene");
    Frames(1);
    EXPECT_TRUE(Source().isPlaying());
    EXPECT_TRUE(Source().loop());
    EXPECT_EQ(Events("music").at(0)["clip"], Loop_BG_Sound_Manager::MUSIC_CLIP);

    Toggle();  // off
    EXPECT_FALSE(Source().isPlaying()) << "stopped in the same frame";
    Frames(2);
    Toggle();  // on
    EXPECT_TRUE(Source().isPlaying());
    EXPECT_EQ(MusicActions(), (std::vector<std::string>{"play", "stop", "play"}));
    // The clip and the loop flag stay set through a stop.
    EXPECT_EQ(Source().clip()->name, Loop_BG_Sound_Manager::MUSIC_CLIP);
}

TEST_F(Music, WithSoundOffNothingPlaysUntilTheToggleTurnsItOn) {
    // Set before the scene opens, so that the board screen's own request to play already finds the
    // sound off.
    Settings::get().isGameSoundActive(false);
    Open("PlayScene");
    Frames(2);
    EXPECT_FALSE(Source().isPlaying());
    Manager().PlayAudio(Loop_BG_Sound_Manager::PLAY_LIST::color_bg);  // still off
    EXPECT_TRUE(MusicActions().empty());
    Toggle();
    EXPECT_EQ(MusicActions(), (std::vector<std::string>{"play"}));
}

TEST_F(Music, ReturningToTheSlateRestartsTheOneManager) {
    Open("PlayScene");
    Frames(2);
    auto* manager = &Manager();
    Open("ModeScene");
    Frames(2);
    EXPECT_EQ(&Manager(), manager) << "kept across the load";
    Open("PlayScene");
    Frames(2);
    EXPECT_EQ(&Manager(), manager);
    EXPECT_EQ(CountNamed(Loop_BG_Sound_Manager::OBJECT_NAME), 1);
    int sources = 0;
    world->ForEachObject([&](engine::GameObject* o) { sources += o->GetComponent<engine::AudioSource>() ? 1 : 0; });
    EXPECT_EQ(sources, 1);
    // Each opening of "PlayScene" asks for music again, while the visit to "ModeScene" records no
    // stop.
    EXPECT_EQ(MusicActions(), (std::vector<std::string>{"play", "play"}));
}

TEST_F(Music, TheSoundPreferenceSurvivesARestart) {
    Open("PlayScene");
    Frames(1);
    Toggle();  // off
    // Only flushed settings survive this, and the test flushes nothing itself, so storing the
    // preference must be enough.
    Relaunch();
    Open("PlayScene");
    Frames(2);
    EXPECT_FALSE(Settings::get().isGameSoundActive());
    EXPECT_FALSE(Source().isPlaying());
    // The log belongs to the new engine, so the play and stop from before the restart are not in
    // it.
    EXPECT_TRUE(MusicActions().empty());
}

TEST_F(Music, ATemplateWithoutSourceOrClipIsReported) {
    Settings::get().isGameSoundActive(true);
    auto* m = world->Create("Bare")->AddComponent<Loop_BG_Sound_Manager>();
    EXPECT_THROW(m->PlayAudio(Loop_BG_Sound_Manager::PLAY_LIST::color_bg), engine::IndexOutOfRangeError);
    EXPECT_THROW(m->StopAudio(), engine::IndexOutOfRangeError);
    auto* source = m->gameObject()->AddComponent<engine::AudioSource>();
    m->sourceList = {source};
    // The list now has a source at index 0, so this time the error comes from the missing clip,
    // and it must come before anything starts to play.
    EXPECT_THROW(m->PlayAudio(Loop_BG_Sound_Manager::PLAY_LIST::color_bg), engine::IndexOutOfRangeError);
    EXPECT_FALSE(source->isPlaying());
}
