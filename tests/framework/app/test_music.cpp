/*
 * Checks which track the application plays and when it opens a new one, with fakes in place of
 * real streams. MainFramework reaches the fakes through gMusicManager, and they only record what
 * was asked of them: plays, rewinds, state and the finish callback. A fake track does not end by
 * itself, so a test sets its state or calls its callback by hand. Shutdown deletes the fake
 * manager, and its tracks go with it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/video_subsystem.h"
#include "tests/framework/app/shell_fixture.h"

namespace app_test {
namespace {

class FakeTrack : public OggInterface {
public:
    explicit FakeTrack(std::string name) : name_(std::move(name)) {}
    const char* GetName() override { return name_.c_str(); }
    bool Play(bool loop) override {
        looping = loop;
        // The state is 3 while playing and 1 when stopped; the tests also write it directly to
        // make a track look finished.
        state = 3;
        ++plays;
        return true;
    }
    bool Pause() override { return true; }
    bool Stop() override {
        state = 1;
        return true;
    }
    bool Close() override { return true; }
    bool Rewind() override {
        ++rewinds;
        return true;
    }
    bool IsLooping() override { return looping; }
    int GetState() override { return state; }
    void SetVolume(float) override {}
    float GetVolume() override { return 1.0f; }
    void SetFinishedCallback(FinishedCallback callback, void* user) override {
        finished = callback;
        finishedUser = user;
    }

    bool looping = false;
    int state = 1;
    int plays = 0;
    int rewinds = 0;
    FinishedCallback finished = nullptr;
    void* finishedUser = nullptr;

private:
    std::string name_;
};

// Opens every name as a new track and keeps them all.
class FakeMusic : public MusicInterface {
public:
    OggInterface* OpenStream(const char* name) override {
        // A name opened twice gives two tracks, so tracks.size() counts the opens. The vector
        // holds pointers, so a track's address stays good when the vector grows.
        tracks.push_back(std::make_unique<FakeTrack>(name));
        return tracks.back().get();
    }
    void SetPaused(bool) override {}
    void SetVolume(float) override {}
    float GetVolume() override { return 1.0f; }

    std::vector<std::unique_ptr<FakeTrack>> tracks;
};

// The random draws come from the engine: it runs under a video subsystem.
class MusicTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(video->Open(&window, true));
        app = CreateMainFramework("");
        // A plain pointer, because Shutdown deletes the object; an owner here would delete it a
        // second time.
        music = new FakeMusic();
        gMusicManager = music;
    }
    void TearDown() override {
        app->Shutdown();  // deletes the music manager
        delete app;
        video->Close();
        ShellTest::TearDown();
    }
    // Writes a one-byte file for each title, then has the framework scan the folder. Only the
    // names count, since FakeMusic does not read the files.
    void UseTitles(std::initializer_list<const char*> titles) {
        const std::string folder = root + "/music/";
        std::filesystem::create_directories(folder);
        for (const char* title : titles) std::ofstream(folder + title) << "x";
        app->FindBackgroundMusic(folder.c_str());
    }
    FakeTrack* Current() { return static_cast<FakeTrack*>(app->currentTrack); }

    win32::FakeWindow window{1024, 768};
    std::unique_ptr<VideoSubsystem> video{CreateVideoSubsystem()};
    MainFramework* app = nullptr;
    FakeMusic* music = nullptr;
};

TEST_F(MusicTest, TheCurrentTrackIsKeptOrRestartedByName) {
    OggInterface* theme = app->PlayMusic("Music/Theme.ogg", true);
    ASSERT_NE(theme, nullptr);
    // The name matches whatever its case, and the track goes on untouched: a second Play with
    // false would have cleared looping, which is checked below.
    EXPECT_EQ(app->PlayMusic("MUSIC/theme.OGG", false), theme);
    EXPECT_EQ(music->tracks.size(), 1u);
    EXPECT_TRUE(Current()->looping);

    FakeTrack* jingle = static_cast<FakeTrack*>(app->PlayMusic("Music/Jingle.ogg", false));
    EXPECT_EQ(music->tracks[0]->state, 1);  // the theme was stopped
    jingle->state = 1;                      // finished
    EXPECT_EQ(app->PlayMusic("music/jingle.ogg", false), jingle);
    EXPECT_EQ(jingle->rewinds, 1);
    // One play from the first request and one after the rewind: the finished track is used again
    // instead of being opened anew.
    EXPECT_EQ(jingle->plays, 2);
}

TEST_F(MusicTest, RandomTracksNeverRepeatAndTheNextOpensOnTheMainThread) {
    UseTitles({"b.ogg", "A.ogg", "c.ogg", "notes.txt"});
    std::string last;
    for (int i = 0; i < 12; ++i) {
        OggInterface* track = app->PlayRandomMusic();
        ASSERT_NE(track, nullptr);
        EXPECT_NE(last, track->GetName());
        last = track->GetName();
        // The name opened carries this fixed prefix, not the path of the folder that was scanned.
        EXPECT_EQ(last.rfind("Music/Druvo/Background/", 0), 0u) << last;
        EXPECT_EQ(last.find("notes"), std::string::npos);
    }

    // The finish only asks; the loop opens the next track.
    FakeTrack* finished = Current();
    const size_t opened = music->tracks.size();
    // Calls the callback as a player would at the end of a track. Nothing may be opened inside it.
    finished->finished(finished, finished->finishedUser);
    EXPECT_EQ(music->tracks.size(), opened);
    app->PlayRequestedMusic();
    EXPECT_EQ(music->tracks.size(), opened + 1);
    EXPECT_NE(Current(), finished);
    // The first call used up the request, so a second one opens nothing.
    app->PlayRequestedMusic();
    EXPECT_EQ(music->tracks.size(), opened + 1);
}

TEST_F(MusicTest, ASingleTitleIsAnsweredRewoundAndNoneGivesNoTrack) {
    EXPECT_EQ(app->PlayRandomMusic(), nullptr);
    UseTitles({"only.ogg"});
    OggInterface* first = app->PlayRandomMusic();
    ASSERT_NE(first, nullptr);
    // With one title a repeat cannot be avoided, so the same track comes back, rewound once by
    // this second draw.
    EXPECT_EQ(app->PlayRandomMusic(), first);
    EXPECT_EQ(Current()->rewinds, 1);
}

}  // namespace
}  // namespace app_test
