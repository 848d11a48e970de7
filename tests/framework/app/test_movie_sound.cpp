// The movies' sound on the sound manager's device, mixed by hand: samples
// heard when the movie's clock says, following on while it agrees, late ones
// dropped, silence once played, pause, and what is still queued.

#include <algorithm>
#include <vector>

#include "framework/app/movie_sound.h"
#include "framework/app/null_sound_manager.h"
#include "tests/framework/app/sound_fixture.h"

namespace app_test {
namespace {

constexpr uint32_t kRate = 22050;  // the mix's own rate: frames line up
constexpr int64_t kTenth = kRate / 10;
constexpr int64_t kCursorStep = kRate / 20;  // how far a sample may seem off

class MovieSoundTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        sink = MovieSound_Sink(manager->GetDirectSound());
        ASSERT_NE(sink, nullptr);
        ASSERT_TRUE(sink->open(sink->user, kRate, 1));
    }
    void TearDown() override {
        sink->close(sink->user);
        SoundTest::TearDown();
    }
    // Samples due `ahead` frames after now.
    void Write(int16_t value, uint32_t frames, int64_t ahead) {
        const std::vector<int16_t> samples(frames, value);
        sink->write(sink->user, samples.data(), frames, ahead);
    }
    void Tick() { sink->write(sink->user, nullptr, 0, 0); }
    uint32_t Queued() { return sink->queued(sink->user); }
    // Left samples of the next `frames` mixed.
    std::vector<int16_t> Heard(uint32_t frames) {
        const std::vector<int16_t> mix = Mix(frames);
        std::vector<int16_t> left;
        for (uint32_t i = 0; i < frames; ++i) left.push_back(mix[2 * i]);
        return left;
    }
    static bool All(const std::vector<int16_t>& samples, int16_t value) {
        return std::all_of(samples.begin(), samples.end(), [&](int16_t s) { return s == value; });
    }

    const bink::BinkSoundSink* sink = nullptr;
};

TEST_F(MovieSoundTest, SamplesAreHeardWhenDueAndNeverAgain) {
    // Nothing plays before the first samples: the mix's time passes unheard.
    EXPECT_TRUE(All(Heard(kRate / 2), 0));
    Write(12000, kTenth, kTenth);
    EXPECT_TRUE(All(Heard(kTenth), 0));
    const std::vector<int16_t> due = Mix(kTenth);
    EXPECT_TRUE(std::all_of(due.begin(), due.end(), [](int16_t s) { return s == 12000; }));
    EXPECT_EQ(Queued(), 0u);
    // The ring comes round again: what was played is silence now.
    for (int i = 0; i < 12; ++i) {
        Tick();
        EXPECT_TRUE(All(Heard(kRate / 4), 0)) << i;
    }
}

TEST_F(MovieSoundTest, WritesFollowOnWhileTheClockAgreesAndMoveWhenItDoesNot) {
    Write(1000, kTenth, 0);
    // Due a little later than where the last ended, as the cursor's steps
    // make it seem: they follow on without a gap.
    Write(2000, kTenth, kTenth + kCursorStep / 2);
    EXPECT_EQ(Queued(), 2 * kTenth);
    EXPECT_TRUE(All(Heard(kTenth), 1000));
    EXPECT_TRUE(All(Heard(kTenth), 2000));
    // Due well after: a gap of silence first.
    Write(3000, kTenth, 2 * kCursorStep);
    EXPECT_TRUE(All(Heard(2 * kCursorStep), 0));
    EXPECT_TRUE(All(Heard(kTenth), 3000));
    // Due well before what is queued (the mix had stopped): what was queued
    // beyond the new samples goes.
    Write(4000, 4 * kTenth, kTenth);
    Write(5000, kTenth, 2 * kTenth);
    EXPECT_TRUE(All(Heard(kTenth), 0));
    EXPECT_TRUE(All(Heard(kTenth), 4000));
    EXPECT_TRUE(All(Heard(kTenth), 5000));
    EXPECT_TRUE(All(Heard(2 * kTenth), 0));
}

TEST_F(MovieSoundTest, SamplesAlreadyDueAreDropped) {
    Write(1000, kTenth, 0);
    Heard(2 * kTenth);
    // Due a tenth ago: the rest is heard from now on.
    Write(-6000, 3 * kTenth, -kTenth);
    EXPECT_TRUE(All(Heard(2 * kTenth), -6000));
    EXPECT_TRUE(All(Heard(kTenth), 0));
    // All of it late: nothing.
    Write(7000, kTenth, -2 * kTenth);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_TRUE(All(Heard(kRate), 0));
}

TEST_F(MovieSoundTest, PausedSoundHoldsItsPlace) {
    sink->pause(sink->user, true);  // before the first samples: they wait too
    Write(9000, kRate, 0);
    EXPECT_TRUE(All(Heard(kTenth), 0));
    sink->pause(sink->user, false);
    EXPECT_TRUE(All(Heard(kTenth), 9000));
    sink->pause(sink->user, true);
    EXPECT_TRUE(All(Heard(kTenth), 0));
    EXPECT_EQ(Queued(), kRate - kTenth);
    sink->pause(sink->user, false);
    EXPECT_TRUE(All(Heard(kTenth), 9000));
}

TEST_F(MovieSoundTest, OneMovieAtATimeAndNoneAfterClosing) {
    EXPECT_FALSE(sink->open(sink->user, kRate, 1));
    Write(3000, kTenth, 0);
    sink->close(sink->user);
    EXPECT_TRUE(All(Heard(kRate / 2), 0));
    EXPECT_EQ(Queued(), 0u);
    ASSERT_TRUE(sink->open(sink->user, kRate, 2));
}

TEST_F(SoundTest, OnlyTheDirectSoundManagerGivesMoviesASink) {
    gSoundInterface = manager.get();
    EXPECT_NE(MovieSound_SinkOfSoundSystem(), nullptr);
    NullSoundManager silent;
    gSoundInterface = &silent;
    EXPECT_EQ(MovieSound_SinkOfSoundSystem(), nullptr);
    gSoundInterface = nullptr;
    EXPECT_EQ(MovieSound_SinkOfSoundSystem(), nullptr);
}

}  // namespace
}  // namespace app_test
