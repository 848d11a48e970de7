/*
 * Tests the movie playback calls against small movies written on the spot, whose frames are solid
 * colours, so a single copied pixel shows which frame was decoded. A test writes its movie through
 * the fixture, opens it, steps through it with BinkDoFrame and BinkNextFrame, and closes it. The
 * timing tests create a manual clock before the open, which lets them expect waits exact to the
 * millisecond. The sound tests install a recording sink whose callbacks fill one global record,
 * reset before each test and detached after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/movie/bink.h"
#include "tests/support/file_fixture.h"
#include "tests/support/movie_data.h"

using namespace bink;

namespace {

class BinkTest : public ::testing::Test {
protected:
    std::string Movie(const MovieSpec& spec, const char* name = "movie.bik") {
        const std::string path = tree_.path(name).string();
        // A failed write does not stop the test here and the path is returned regardless, so
        // callers check the handle before they use the movie.
        EXPECT_TRUE(test::WriteSolidMovie(path, spec));
        return path;
    }

    test::TempTree tree_;
};

// Copies a 1 x 1 rectangle from the frame's top left corner into one 4-byte pixel. If the copy
// fails, the expectation reports it and the result stays 0.
uint32_t FirstPixel(HBINK movie) {
    uint32_t pixel = 0;
    EXPECT_EQ(BinkCopyToBufferRect(movie, &pixel, 4, 1, 0, 0, 0, 0, 1, 1, BINKSURFACE32A), 0);
    return pixel;
}

TEST_F(BinkTest, DecodesEveryFrameUpToTheCount) {
    // The path string is a temporary that lives only until the end of this statement, which is
    // long enough for the call.
    HBINK movie = BinkOpen(Movie({32, 16, 5, 30, 0}).c_str(), 0);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->Width, 32u);
    EXPECT_EQ(movie->Height, 16u);
    EXPECT_EQ(movie->Frames, 5u);
    EXPECT_EQ(movie->FrameNum, 1u);
    EXPECT_EQ(movie->OpenFlags & BINKALPHA, 0u);

    uint32_t none = 0;
    // Before the first BinkDoFrame there is no picture to copy, so the copy must fail.
    EXPECT_EQ(BinkCopyToBufferRect(movie, &none, 4, 1, 0, 0, 0, 0, 1, 1, BINKSURFACE32), -1);
    for (uint32_t frame = 0; frame < 5; ++frame) {
        ASSERT_EQ(BinkDoFrame(movie), 0) << frame;
        EXPECT_PRED2(test::NearColour, FirstPixel(movie), test::MovieColour(frame)) << frame;
        BinkNextFrame(movie);
    }
    // FrameNum counts from 1 and BinkNextFrame ran five times, yet it stops at the frame count
    // instead of reaching 6.
    EXPECT_EQ(movie->FrameNum, 5u);
    BinkClose(movie);
}

TEST_F(BinkTest, ShortDataEndsTheMovieAtItsLastPicture) {
    HBINK movie = BinkOpen(Movie({16, 16, 3, 30, 0}).c_str(), 0);
    ASSERT_NE(movie, nullptr);
    movie->Frames = 100;  // as a stream whose count promises more than it holds
    while (BinkDoFrame(movie) == 0) BinkNextFrame(movie);
    // Three pictures decode, the third BinkNextFrame moves to 4, and the decode there fails. The
    // failure also pulls Frames down from 100 to 4, so a loop that plays until FrameNum reaches
    // Frames still ends.
    EXPECT_EQ(movie->FrameNum, 4u);
    EXPECT_EQ(movie->Frames, movie->FrameNum);
    // The failed decode leaves the third picture, index 2, available for copying.
    EXPECT_PRED2(test::NearColour, FirstPixel(movie), test::MovieColour(2));
    BinkClose(movie);
}

TEST_F(BinkTest, FilesThatAreNoMovieFailTheOpen) {
    const std::string movie = Movie({16, 16, 2, 30, 0});
    const std::string bytes = tree_.read("movie.bik");
    tree_.write("empty.bik", "");
    tree_.write("text.bik", "This is not a movie at all.\n");
    tree_.write("noise.bik", std::string(4096, '\x5A'));
    // The first 40 bytes of a movie that is otherwise valid, so the open must notice the cut.
    tree_.write("half.bik", bytes.substr(0, 40));
    // The playlist names a real movie, so this fails unless the open refuses to follow such a file
    // to its target.
    tree_.write("playlist.bik", "#EXTM3U\n#EXTINF:1,\n" + movie + "\n");
    for (const char* name :
         {"missing.bik", "empty.bik", "text.bik", "noise.bik", "half.bik", "playlist.bik"})
        EXPECT_EQ(BinkOpen(tree_.path(name).c_str(), 0), nullptr) << name;
    EXPECT_EQ(BinkOpen(nullptr, 0), nullptr);
}

TEST_F(BinkTest, CopiesOnlyWhatLiesInsideTheFrameConvertedToTheSurface) {
    HBINK movie = BinkOpen(Movie({24, 8, 1, 30, 0}).c_str(), 0);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(BinkDoFrame(movie), 0);

    // A remainder tile of 16 x 16 at x = 16: 8 columns and 8 rows lie inside.
    std::vector<uint32_t> tile(16 * 16, 0);
    ASSERT_EQ(BinkCopyToBufferRect(movie, tile.data(), 16 * 4, 16, 0, 0, 16, 0, 16, 16,
                                   BINKSURFACE32 | BINKNOSKIP | BINKCOPYALL),
              0);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            // The frame is 24 x 8, so from x = 16 only 24 - 16 = 8 columns exist. The rest of the
            // tile must keep the zeros it was filled with.
            const uint32_t pixel = tile[y * 16 + x];
            if (x < 8 && y < 8)
                EXPECT_PRED2(test::NearColour, pixel, test::MovieColour(0)) << x << "," << y;
            else
                EXPECT_EQ(pixel, 0u) << x << "," << y;
        }

    struct Case {
        uint32_t type;
        uint32_t bytes;
        uint32_t red;  // the frame's red in the surface's layout
        uint32_t mask;
    };
    // The masks drop the low bits, which may be slightly off after encoding. The 5551 and 4444
    // cases also expect the bits above red to be set: 0x8000 | 0x7C00 = 0xFC00 and 0xF000 | 0x0F00
    // = 0xFF00.
    for (const Case& c :
         {Case{BINKSURFACE565, 2, 0xF800, 0xF800}, Case{BINKSURFACE555, 2, 0x7C00, 0x7C00},
          Case{BINKSURFACE5551, 2, 0xFC00, 0xFC00}, Case{BINKSURFACE4444, 2, 0xFF00, 0xFF00},
          Case{BINKSURFACE24, 3, 0xF00000, 0xF0F0F0}}) {
        std::array<uint8_t, 4> pixel{};
        ASSERT_EQ(BinkCopyToBufferRect(movie, pixel.data(), 4, 1, 0, 0, 0, 0, 1, 1, c.type), 0);
        // Put together with the lowest byte first, so in the 24-bit case red is the third byte in
        // memory.
        const uint32_t value = pixel[0] | pixel[1] << 8 | pixel[2] << 16;
        EXPECT_EQ(value & c.mask, c.red) << c.type;
        // The byte just after the pixel must still be 0, which shows that the copy wrote no more
        // than the format's size. The array has four bytes so that this index is valid for 3-byte
        // pixels too.
        EXPECT_EQ(pixel[c.bytes], 0) << c.type;
    }
    uint32_t pixel = 0;
    for (uint32_t unwritten : {0u, 2u, 4u, 6u})
        EXPECT_EQ(BinkCopyToBufferRect(movie, &pixel, 4, 1, 0, 0, 0, 0, 1, 1, unwritten), -1);
    // Outside the frame or the destination: nothing.
    EXPECT_EQ(BinkCopyToBufferRect(movie, &pixel, 4, 1, 0, 0, 24, 0, 1, 1, BINKSURFACE32), -1);
    // The destination has a single row, so row 1 is outside it.
    EXPECT_EQ(BinkCopyToBufferRect(movie, &pixel, 4, 1, 0, 1, 0, 0, 1, 1, BINKSURFACE32), -1);
    // A pitch of 4 bytes holds one 32-bit pixel, so column 1 is outside it.
    EXPECT_EQ(BinkCopyToBufferRect(movie, &pixel, 4, 1, 1, 0, 0, 0, 1, 1, BINKSURFACE32), -1);
    BinkClose(movie);
}

TEST_F(BinkTest, FramesFallDueAtTheRateAndPausedTimeDoesNotCount) {
    const test::ManualMovieClock clock;
    // At 2 frames a second each frame lasts 500 ms.
    HBINK movie = BinkOpen(Movie({16, 16, 4, 2, 0}).c_str(), 0);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(BinkWait(movie), 0);
    BinkNextFrame(movie);
    EXPECT_NE(BinkWait(movie), 0);
    EXPECT_EQ(BinkWaitMilliseconds(movie), 500u);
    clock.Advance(499);
    EXPECT_EQ(BinkWaitMilliseconds(movie), 1u);

    EXPECT_EQ(BinkPause(movie, 1), 1);
    // Counted as playing time, these 600 ms would put frame 2 well past due, at 499 + 600 = 1099
    // ms.
    clock.Advance(600);
    EXPECT_EQ(BinkWaitMilliseconds(movie), 500u);  // paused: a whole frame
    EXPECT_EQ(BinkPause(movie, 0), 0);
    // Longer than a frame paused, yet frame 2 is as far as before the pause.
    EXPECT_EQ(BinkWaitMilliseconds(movie), 1u);
    clock.Advance(1);
    EXPECT_EQ(BinkWait(movie), 0);
    BinkClose(movie);
}

}  // namespace

namespace {

struct SoundRecord {
    int opens = 0, closes = 0, pauses = 0;
    uint32_t rate = 0, channels = 0, frames = 0;
    int peak = 0;
    // Each write's frames before it minus its `ahead`: the movie's clock in
    // frames as the sink was told it.
    std::vector<int64_t> clocks;
    uint32_t queued = 0;  // the sink's answer
};

// Global because the sink's table below points to it; each callback gets it back as its user
// pointer.
SoundRecord gSound;

const BinkSoundSink kRecordingSink = {
    &gSound,
    [](void* user, uint32_t rate, uint32_t channels) {
        auto* record = static_cast<SoundRecord*>(user);
        ++record->opens;
        record->rate = rate;
        record->channels = channels;
        return true;
    },
    [](void* user, const int16_t* samples, uint32_t frames, int64_t ahead) {
        auto* record = static_cast<SoundRecord*>(user);
        // Empty writes are left out of the clock list. For example, a write with 5000 frames
        // before it and an ahead of 4118 records 882.
        if (frames > 0) record->clocks.push_back(int64_t{record->frames} - ahead);
        record->frames += frames;
        // Samples of all channels lie in one run, hence frames times channels. Widening to int
        // before the absolute value keeps -32768 from overflowing.
        for (uint32_t i = 0; i < frames * record->channels; ++i)
            record->peak = std::max(record->peak, std::abs(static_cast<int>(samples[i])));
    },
    [](void* user) { return static_cast<SoundRecord*>(user)->queued; },
    [](void* user, bool) { ++static_cast<SoundRecord*>(user)->pauses; },
    [](void* user) { ++static_cast<SoundRecord*>(user)->closes; },
};

class BinkSoundTest : public BinkTest {
protected:
    void SetUp() override {
        gSound = {};
        BinkSetSoundSystem(&kRecordingSink);
    }
    // Detaches the sink so that movies opened by later tests do not write to the record.
    void TearDown() override { BinkSetSoundSystem(nullptr); }
    // Decodes every frame.
    static void PlayAll(HBINK movie) {
        while (BinkDoFrame(movie) == 0 && movie->FrameNum < movie->Frames) BinkNextFrame(movie);
    }
};

TEST_F(BinkSoundTest, TheToneReachesTheSinkAsSixteenBitSamples) {
    HBINK movie = BinkOpen(Movie({16, 16, 6, 30, 440}).c_str(), 0);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(gSound.opens, 1);
    EXPECT_EQ(gSound.rate, 22050u);
    EXPECT_EQ(gSound.channels, 1u);
    PlayAll(movie);
    BinkPause(movie, 1);
    BinkPause(movie, 0);
    BinkClose(movie);
    // Six frames at 30 a second last 0.2 s, which is 4410 sound frames at 22050 Hz. The lower
    // bound is half of that.
    EXPECT_GT(gSound.frames, 2205u);  // most of the 0.2 s
    EXPECT_LE(gSound.frames, 4410u);
    EXPECT_GT(gSound.peak, 7000);  // the writer's amplitude is 8000
    // The sink's pause callback runs for the pause and again for the resume.
    EXPECT_EQ(gSound.pauses, 2);
    EXPECT_EQ(gSound.closes, 1);
}

TEST_F(BinkSoundTest, SilentWhenSwitchedOffOrWithoutSinkOrSound) {
    HBINK movie = BinkOpen(Movie({16, 16, 6, 30, 440}).c_str(), 0);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(BinkSetSoundOnOff(movie, 0), 0);
    PlayAll(movie);
    BinkClose(movie);
    EXPECT_EQ(gSound.frames, 0u);

    gSound = {};
    // A separate name keeps the movie with the tone on disk for the last part of this test.
    movie = BinkOpen(Movie({16, 16, 2, 30, 0}, "mute.bik").c_str(), 0);
    ASSERT_NE(movie, nullptr);
    // Switching sound on still answers 0, since this movie has no sound to play.
    EXPECT_EQ(BinkSetSoundOnOff(movie, 1), 0);
    BinkClose(movie);
    EXPECT_EQ(gSound.opens, 0);

    BinkSetSoundSystem(nullptr);
    // This is the movie with the tone again, so only the absent sink can keep it silent.
    movie = BinkOpen(tree_.path("movie.bik").c_str(), 0);
    ASSERT_NE(movie, nullptr);
    PlayAll(movie);
    BinkClose(movie);
    EXPECT_EQ(gSound.opens, 0);
    EXPECT_EQ(gSound.frames, 0u);
}

// 25 frames a second: a frame is 40 ms, 882 of the tone's frames, which
// the writer packs 1024 to a packet.
constexpr uint32_t kFramesPerPicture = 882;
// Multiplied before dividing, so whole-number division loses nothing early; a lead of 200 ms gives
// 4410 frames.
constexpr uint32_t kLeadFrames = 22050 * kSoundLeadMilliseconds / 1000;
constexpr uint32_t kPacketFrames = 1024;

TEST_F(BinkSoundTest, TheSoundIsDecodedALeadPastTheNextFrameAndTimedByTheClock) {
    const test::ManualMovieClock clock;
    HBINK movie = BinkOpen(Movie({16, 16, 40, 25, 440}).c_str(), 0);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(BinkDoFrame(movie), 0);
    // Up to a lead past frame 2's time, before frame 1 shows.
    EXPECT_GE(gSound.frames, kFramesPerPicture + kLeadFrames);
    // Sound arrives in whole packets, so it may overshoot the target, but by less than one packet.
    EXPECT_LT(gSound.frames, kFramesPerPicture + kLeadFrames + kPacketFrames);
    EXPECT_EQ(gSound.clocks.front(), 0);
    int timed = 0;
    for (uint32_t frame = 2; frame <= 6; ++frame) {
        clock.Advance(40);
        BinkNextFrame(movie);
        const size_t writes = gSound.clocks.size();
        ASSERT_EQ(BinkDoFrame(movie), 0);
        EXPECT_GE(gSound.frames, frame * kFramesPerPicture + kLeadFrames) << frame;
        // A packet reaches further than a frame: not every frame needs one.
        if (gSound.clocks.size() == writes) continue;
        // Frame 3, for example, is decoded at 80 ms, so the sink must be told 2 * 882 = 1764.
        EXPECT_EQ(gSound.clocks.back(), (frame - 1) * kFramesPerPicture) << frame;
        ++timed;
    }
    EXPECT_GE(timed, 3);
    // Pictures running late: the sound keeps its lead on the clock.
    clock.Advance(400);
    BinkNextFrame(movie);
    ASSERT_EQ(BinkDoFrame(movie), 0);
    // The clock stands at 5 * 40 + 400 = 600 ms, or 15 frame times, while the movie is only at
    // frame 7. The sound must follow the clock, not the frame number.
    EXPECT_EQ(gSound.clocks.back(), 15 * kFramesPerPicture);
    EXPECT_GE(gSound.frames, 15 * kFramesPerPicture + kLeadFrames);
    BinkClose(movie);
}

TEST_F(BinkSoundTest, AfterTheLastFrameTheSoundIsWaitedForUntilPlayedOrLong) {
    const test::ManualMovieClock clock;
    // 160 ms of pictures and tone, read whole with the first frame.
    HBINK movie = BinkOpen(Movie({16, 16, 4, 25, 440}).c_str(), 0);
    ASSERT_NE(movie, nullptr);
    for (uint32_t frame = 1; frame <= 4; ++frame) {
        ASSERT_EQ(BinkDoFrame(movie), 0) << frame;
        if (frame < 4) {
            clock.Advance(40);
            BinkNextFrame(movie);
        }
    }
    EXPECT_EQ(gSound.frames, 4 * kFramesPerPicture);
    gSound.queued = 2205;  // 100 ms not heard yet
    // The shorter of two waits counts: the sink's 2205 / 22050 s = 100 ms, or the clock's limit,
    // still 240 ms away.
    EXPECT_EQ(BinkSoundWaitMilliseconds(movie), 100u);
    BinkPause(movie, 1);
    // While paused the answer is one whole frame time, whatever the sink holds.
    EXPECT_EQ(BinkSoundWaitMilliseconds(movie), 40u);
    clock.Advance(1000);
    BinkPause(movie, 0);
    // The sink's 10 s are more than the clock waits for: the end (at 160 ms)
    // and a lead, 240 ms from the last frame's time.
    gSound.queued = 220500;
    // The second spent paused did not use up any of the limit.
    EXPECT_EQ(BinkSoundWaitMilliseconds(movie), 240u);
    clock.Advance(239);
    EXPECT_EQ(BinkSoundWaitMilliseconds(movie), 1u);
    clock.Advance(1);
    EXPECT_EQ(BinkSoundWaitMilliseconds(movie), 0u);
    gSound.queued = 0;
    EXPECT_EQ(BinkSoundWaitMilliseconds(movie), 0u);
    BinkClose(movie);

    // Without sound there is nothing to wait for.
    gSound = {};
    // The sink claims 100 ms queued, yet a movie without sound must ignore it.
    gSound.queued = 2205;
    movie = BinkOpen(Movie({16, 16, 2, 25, 0}, "mute.bik").c_str(), 0);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(BinkSoundWaitMilliseconds(movie), 0u);
    BinkClose(movie);
}

}  // namespace
