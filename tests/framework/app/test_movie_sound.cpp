// The movies' sound on the sound manager's device, mixed by hand: the lead
// ahead of the cursor, silence once the samples have played, pause, and the
// restart after the mix ran dry.

#include <algorithm>
#include <vector>

#include "framework/app/movie_sound.h"
#include "framework/app/null_sound_manager.h"
#include "tests/framework/app/sound_fixture.h"

namespace app_test {
namespace {

constexpr uint32_t kRate = 22050;  // the mix's own rate: frames line up
constexpr uint32_t kLead = kRate / 5;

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
    void Write(int16_t value, uint32_t frames) {
        const std::vector<int16_t> samples(frames, value);
        sink->write(sink->user, samples.data(), frames);
    }
    void Tick() { sink->write(sink->user, nullptr, 0); }
    // Left samples of frames [from, to) of a mix of `frames`.
    static std::vector<int16_t> Left(const std::vector<int16_t>& mix, uint32_t from, uint32_t to) {
        std::vector<int16_t> left;
        for (uint32_t i = from; i < to; ++i) left.push_back(mix[2 * i]);
        return left;
    }
    static bool All(const std::vector<int16_t>& samples, int16_t value) {
        return std::all_of(samples.begin(), samples.end(), [&](int16_t s) { return s == value; });
    }

    const bink::BinkSoundSink* sink = nullptr;
};

TEST_F(MovieSoundTest, SamplesPlayALeadLaterAndNeverAgain) {
    Write(12000, kRate / 10);
    const std::vector<int16_t> first = Mix(kLead + kRate / 10 + 100);
    EXPECT_TRUE(All(Left(first, 0, kLead), 0));
    EXPECT_TRUE(All(Left(first, kLead, kLead + kRate / 10), 12000));
    EXPECT_EQ(first[2 * kLead], first[2 * kLead + 1]);  // mono in both sides
    EXPECT_TRUE(All(Left(first, kLead + kRate / 10, kLead + kRate / 10 + 100), 0));
    // The ring comes round again: what was played is silence now.
    for (int i = 0; i < 8; ++i) {
        Tick();
        EXPECT_TRUE(All(Left(Mix(kRate / 4), 0, kRate / 4), 0)) << i;
    }
}

TEST_F(MovieSoundTest, PausedSoundHoldsItsPlace) {
    Write(9000, kRate);  // more than the ring takes ahead: the rest is dropped
    Mix(kLead);
    sink->pause(sink->user, true);
    EXPECT_TRUE(All(Left(Mix(kRate / 10), 0, kRate / 10), 0));
    sink->pause(sink->user, false);
    EXPECT_TRUE(All(Left(Mix(kRate / 10), 0, kRate / 10), 9000));
}

TEST_F(MovieSoundTest, ALateOrFarAheadWriteStartsALeadAfterTheCursor) {
    Write(7000, kRate / 10);
    Mix(kRate / 2);  // played out, then silence: the sound ran dry
    Write(-7000, kRate / 10);
    std::vector<int16_t> mix = Mix(kLead + kRate / 10);
    EXPECT_TRUE(All(Left(mix, 0, kLead), 0));
    EXPECT_TRUE(All(Left(mix, kLead, kLead + kRate / 10), -7000));

    // Written while nothing was mixed: queued past two leads, the sound
    // starts again a lead ahead instead of lagging.
    for (int i = 0; i < 5; ++i) Write(5000, kRate / 10);
    Write(-5000, kRate / 10);
    mix = Mix(2 * kLead);
    EXPECT_TRUE(All(Left(mix, 0, kLead), 5000));
    EXPECT_TRUE(All(Left(mix, kLead, kLead + kRate / 10), -5000));
    EXPECT_TRUE(All(Left(mix, kLead + kRate / 10, 2 * kLead), 0));
}

TEST_F(MovieSoundTest, OneMovieAtATimeAndNoneAfterClosing) {
    EXPECT_FALSE(sink->open(sink->user, kRate, 1));
    Write(3000, kRate / 10);
    sink->close(sink->user);
    EXPECT_TRUE(All(Left(Mix(kRate / 2), 0, kRate / 2), 0));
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
