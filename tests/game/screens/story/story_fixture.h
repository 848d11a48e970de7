#pragma once

// The newspaper and the story screen as the program runs them: made and
// initialised over the generated data among the screens of a screen manager
// (with the real city view for the paper's camera), the session and the
// company of the model kit, a language table giving every text its own
// line, scripted draws for the paper and music tracks that record what is
// done to them.

#include <memory>
#include <string>
#include <vector>

#include "framework/app/sound_interfaces.h"
#include "game/city/city_view.h"
#include "game/screens/newspaper.h"
#include "game/screens/story_screen.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/model/game_model_fixture.h"

namespace story_test {

// A track that records its calls and stands stopped until played; Finish
// ends it as its last sound would (stopped, its end callback run).
class RecordingTrack : public OggInterface {
public:
    explicit RecordingTrack(std::string trackName) : name(std::move(trackName)) {}
    const char* GetName() override { return name.c_str(); }
    bool Play(bool loop) override {
        playing = true;
        return Did("play", loop);
    }
    bool Pause() override { return Did("pause", looping); }
    bool Stop() override {
        playing = false;
        return Did("stop", looping);
    }
    bool Close() override { return true; }
    bool Rewind() override { return Did("rewind", looping); }
    bool IsLooping() override { return looping; }
    int GetState() override { return playing ? 3 : 1; }
    void SetVolume(float) override {}
    float GetVolume() override { return 1.0f; }
    void SetFinishedCallback(FinishedCallback function, void* data) override {
        callback = function;
        user = data;
    }
    void Finish() {
        playing = false;
        if (callback) callback(this, user);
    }
    int Count(const std::string& call) const;

    std::string name;
    std::vector<std::string> calls;
    bool looping = false;
    bool playing = false;
    FinishedCallback callback = nullptr;
    void* user = nullptr;

private:
    bool Did(const char* call, bool loop) {
        calls.emplace_back(call);
        looping = loop;
        return true;
    }
};

// Opens a recording track for every name.
class TrackMusic : public MusicInterface {
public:
    OggInterface* OpenStream(const char* name) override {
        tracks.push_back(std::make_unique<RecordingTrack>(name));
        return tracks.back().get();
    }
    void SetPaused(bool) override {}
    void SetVolume(float) override {}
    float GetVolume() override { return 1.0f; }
    // The last track opened under the name, null when none was.
    RecordingTrack* Track(const std::string& name) const;

    std::vector<std::unique_ptr<RecordingTrack>> tracks;
};

// The draws the paper takes, in turn; 0 once they run out.
struct ScriptedDraws {
    static uint32_t Next();
    static std::vector<uint32_t> draws;
    static size_t next;
};

class StoryTest : public model_kit::GameModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The city view loaded and shown: the paper borrows its camera.
    void EnterCity();
    // The events file with that many headlines "HeadlineXml<n>"; the paper
    // reads it again.
    void WriteHeadlines(int count);
    int Mode() const;

    SKNewspaper* paper = nullptr;  // the screen manager's
    StoryScreen* story = nullptr;  // the screen manager's
    std::unique_ptr<SKCity> city;
    TrackMusic music;
    RecordingTrack background{"Music/Druvo/Background/Title"};
};

// The bounds of a draw's vertices.
struct Box {
    float left, top, right, bottom;
};
Box BoundsOf(const test::EngineCall& draw);
// A draw whose bounds are the box's within the tolerance.
bool DrewBox(const test::EngineCallLog& log, const Box& box, float tolerance = 0.5f);

}  // namespace story_test
