/*
 * Runs the real music manager over Ogg files written by the tests, and judges it by the mixed
 * samples, the track states and the number of finish callbacks. The mix moves only when a test
 * asks for samples, and the buffers are refilled only when RunWorkers is called, so the timing
 * does not depend on the machine. Advance joins the two in small steps, while Loudest mixes
 * without running the workers. Each track opened is held by its referenceCount, which the tests
 * lower by hand when they are done with it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "framework/app/music_manager.h"
#include "framework/app/null_sound_manager.h"
#include "tests/framework/app/sound_fixture.h"
#include "tests/support/sound_data.h"

namespace app_test {
namespace {

std::atomic<int> gFinished{0};

// The user pointer must come back just as Open gave it, here the address of the counter itself.
void CountFinished(OggInterface*, void* user) {
    EXPECT_EQ(user, &gFinished);
    ++gFinished;
}

class MusicManagerTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // Set before any track is opened: OpenStream gives null when the sound system cannot play
        // streams, as a later test shows.
        gSoundInterface = manager.get();
        music = CreateMusicManager();
        ASSERT_NE(music, nullptr);
        music->SetVolume(1.0f);
        gFinished = 0;
    }
    void TearDown() override {
        // The music manager goes first, while the sound manager it plays through still stands.
        delete music;
        gSoundInterface = nullptr;
        SoundTest::TearDown();
    }

    void WriteTrack(const std::string& name, float seconds, uint16_t channels) {
        // The extension is added here, and the tests open the track by the name without it.
        WriteSound(name + ".ogg", test::OggTone(seconds, channels, 440.0f));
    }
    Ogg* Open(const char* name) {
        Ogg* track = static_cast<Ogg*>(music->OpenStream(name));
        if (track) track->SetFinishedCallback(CountFinished, &gFinished);
        return track;
    }
    // Runs the sound manager's own workers first, then the music's passes, all on the calling
    // thread.
    void RunWorkers() override {
        SoundTest::RunWorkers();
        music->RunWorkerPasses();
    }
    // Plays seconds of sound in small steps, the workers running after each.
    void Advance(float seconds) {
        // Whole steps of 2048 frames, about 93 ms each, so the time is rounded up: 1.2 seconds is
        // 26460 frames, which takes 13 steps or 26624 frames.
        for (uint32_t frames = 0; frames < seconds * 22050; frames += 2048) {
            Mix(2048);
            RunWorkers();
        }
    }
    // The highest absolute sample of both channels. The frames are used up by the call, so each
    // use also moves the sound on.
    int32_t Loudest(uint32_t frames) {
        int32_t loudest = 0;
        for (const int16_t sample : Mix(frames))
            loudest = std::max<int32_t>(loudest, std::abs(sample));
        return loudest;
    }
    MusicManager* music = nullptr;
};

TEST_F(MusicManagerTest, AShortTrackEndsInSilenceStopsAndFinishesOnce) {
    WriteTrack("Music/Short", 1.0f, 2);
    Ogg* track = Open("Music/Short");
    ASSERT_NE(track, nullptr);
    // Two seconds of stereo at 22050 frames a second and 4 bytes a frame: 176400 bytes.
    EXPECT_EQ(track->SegmentSize(), 2u * 22050 * 4);
    EXPECT_EQ(track->GetState(), 1);
    EXPECT_STREQ(track->GetName(), "Music/Short");
    track->Play(false);
    EXPECT_GT(Loudest(512), 1000);
    Advance(1.2f);
    EXPECT_EQ(Loudest(512), 0);
    // The sound is silent already, but the track stops only once the workers have seen it through,
    // so more time must pass before the state is read.
    Advance(3.0f);
    EXPECT_EQ(track->GetState(), 1);
    EXPECT_EQ(gFinished, 1);
    track->Play(false);  // carries on from where it stopped: silence
    Advance(4.0f);
    EXPECT_EQ(gFinished, 1);
    --track->referenceCount;
}

TEST_F(MusicManagerTest, ALoopingTrackWrapsAndFinishesAtEachWrap) {
    WriteTrack("Music/Loop", 1.0f, 1);
    Ogg* track = Open("Music/Loop");
    ASSERT_NE(track, nullptr);
    track->Play(true);
    EXPECT_TRUE(track->IsLooping());
    // 6.5 seconds hold three whole two-second segments. Each segment wraps the one-second track
    // more than once but reports a single finish.
    Advance(6.5f);
    EXPECT_GT(Loudest(512), 1000);
    EXPECT_EQ(track->GetState(), 3);
    EXPECT_EQ(gFinished, 3);  // at the refills that wrapped, one each two-second segment
    track->Stop();
    --track->referenceCount;
}

TEST_F(MusicManagerTest, ALoopingTrackWrapsWithoutAGap) {
    // 440 whole periods in a second: the loop joins without a step.
    WriteTrack("Music/Loop", 1.0f, 1);
    Ogg* track = Open("Music/Loop");
    ASSERT_NE(track, nullptr);
    track->Play(true);
    // Past the first refills of the buffer, so that wraps written by the
    // refill worker are heard too.
    size_t quietRun = 0, longestQuietRun = 0;
    // quietRun is kept from one block to the next, so a gap lying across two Mix calls is measured
    // whole. Twenty seconds cover ten two-second segments.
    for (uint32_t frames = 0; frames < 20 * 22050; frames += 2048) {
        const std::vector<int16_t> mix = Mix(2048);
        // Steps by two to read the left channel alone.
        for (size_t i = 0; i < mix.size(); i += 2) {
            quietRun = std::abs(mix[i]) < 1000 ? quietRun + 1 : 0;
            longestQuietRun = std::max(longestQuietRun, quietRun);
        }
        RunWorkers();
    }
    // A tone crosses zero in a sample or two; a gap lasts far longer.
    EXPECT_LE(longestQuietRun, 4u);
    track->Stop();
    --track->referenceCount;
}

TEST_F(MusicManagerTest, StopThenPlayContinuesAndRewindStartsOver) {
    // Two seconds of silence, then two of a tone.
    std::vector<int16_t> pcm(2 * 22050, 0);
    const std::vector<int16_t> tone = Mkdata_TonePcm({22050, 1, 16, 2.0f, 440.0f});
    // The sound is mono, so samples are frames and the tone begins exactly two seconds in.
    pcm.insert(pcm.end(), tone.begin(), tone.end());
    WriteSound("Music/Late.ogg", Mkdata_OggVorbisBytes(pcm, 1, 22050));
    Ogg* track = Open("Music/Late");
    ASSERT_NE(track, nullptr);
    track->Play(false);
    // Lands about a second into the tone, well clear of the silence on which a restart would be
    // heard.
    Advance(3.0f);
    EXPECT_GT(Loudest(512), 1000);
    track->Stop();
    EXPECT_EQ(track->GetState(), 1);
    EXPECT_EQ(Loudest(512), 0);
    track->Play(false);
    EXPECT_GT(Loudest(512), 1000);  // from the start it would be silent
    track->Stop();
    EXPECT_TRUE(track->Rewind());
    track->Play(false);
    // Not compared with 0, because Vorbis is lossy and silence need not decode to exact zeros.
    EXPECT_LT(Loudest(512), 100);
    track->Stop();
    --track->referenceCount;
}

TEST_F(MusicManagerTest, PausingKeepsTheStatesAndResumingRestartsThePlayingOnes) {
    WriteTrack("Music/A", 3.0f, 1);
    Ogg* a = Open("Music/A");
    // A second stream of the same file, with a state of its own.
    Ogg* b = Open("Music/A");
    ASSERT_TRUE(a && b);
    a->Play(true);
    b->Play(true);
    b->Stop();
    // Pausing the manager silences the tracks but leaves their states alone. That is how resuming
    // can tell a, which was playing, from b, which was stopped.
    music->SetPaused(true);
    EXPECT_EQ(a->GetState(), 3);
    EXPECT_EQ(Loudest(512), 0);
    music->SetPaused(false);
    EXPECT_EQ(a->GetState(), 3);
    EXPECT_EQ(b->GetState(), 1);
    EXPECT_GT(Loudest(512), 1000);
    a->Pause();
    EXPECT_EQ(a->GetState(), 2);
    EXPECT_EQ(Loudest(512), 0);
    // Rewinding a paused track also stops it: the state goes from 2 to 1.
    EXPECT_TRUE(a->Rewind());
    EXPECT_EQ(a->GetState(), 1);
    a->Play(false);
    EXPECT_GT(Loudest(512), 1000);
    for (Ogg* track : {a, b}) {
        track->Stop();
        --track->referenceCount;
    }
}

TEST_F(MusicManagerTest, ATrackNobodyHoldsGoesOnceItStops) {
    WriteTrack("Music/A", 3.0f, 1);
    Ogg* track = Open("Music/A");
    ASSERT_NE(track, nullptr);
    track->Play(true);
    // Gives up the only hold while the track plays. It must last until it has stopped and a worker
    // pass has run, so Stop can still be called on it below; after that pass the pointer is dead.
    --track->referenceCount;
    RunWorkers();
    EXPECT_EQ(music->TrackCount(), 1u);  // still playing
    track->Stop();
    RunWorkers();
    EXPECT_EQ(music->TrackCount(), 0u);
}

TEST_F(MusicManagerTest, TracksThatCannotOpenAnswerNull) {
    EXPECT_EQ(music->OpenStream("Music/Missing"), nullptr);
    WriteSound("Music/Text.ogg", "not a sound");
    EXPECT_EQ(music->OpenStream("Music/Text"), nullptr);
    WriteSound("Music/Empty.ogg", "");
    EXPECT_EQ(music->OpenStream("Music/Empty"), nullptr);
    // Good wave data under an .ogg name: the contents decide, not the extension.
    WriteSound("Music/Wave.ogg", Mkdata_WaveBytes({22050, 1, 16, 0.1f, 440.0f}));
    EXPECT_EQ(music->OpenStream("Music/Wave"), nullptr);
    WriteTrack("Music/A", 1.0f, 1);
    NullSoundManager silent;
    gSoundInterface = &silent;
    EXPECT_EQ(music->OpenStream("Music/A"), nullptr);
    // The silent manager dies with this test's body, so the pointer is put back before TearDown
    // deletes the music manager.
    gSoundInterface = manager.get();
}

TEST_F(MusicManagerTest, ALoopingTrackWithoutSamplesEndsInsteadOfSpinning) {
    WriteSound("Music/Nothing.ogg", Mkdata_OggVorbisBytes({}, 1, 22050));
    Ogg* track = Open("Music/Nothing");
    if (!track) return;  // the decoder refused it: nothing to spin on either
    track->Play(true);
    // Long enough for two refills. A refill that kept rewinding until it found samples would not
    // return from here.
    Advance(4.5f);
    EXPECT_EQ(Loudest(512), 0);
    track->Stop();
    --track->referenceCount;
}

}  // namespace
}  // namespace app_test
