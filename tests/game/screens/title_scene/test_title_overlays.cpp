// What the title scene draws over its world: the banner, the logo with its
// cycling mask, and the picture sprites while the credits run.

#include <algorithm>
#include <cmath>

#include "engine/core/im3d.h"
#include "tests/game/screens/title_scene/title_scene_fixture.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/im3d_capture.h"

namespace title_scene_test {
namespace {

// The banner's two quads, each a strip of four corners, by their alpha.
std::vector<uint32_t> BannerAlphas() {
    std::vector<uint32_t> alphas;
    for (const test::Im3dBatch& batch : test::Im3dCapture::batches)
        for (const RwInstantVertex& v : batch.vertices) alphas.push_back(v.colour >> 24);
    return alphas;
}

TEST_F(TitleSceneTest, TheBannerRisesOnItsDayOrAfterTheFirstCheat) {
    struct Case {
        const char* what;
        win32::SYSTEMTIME day;
        bool start;
        float progress;
    };
    const Case cases[] = {
        {"29 October", Day(2008, 10, 29), false, 0.000001f},
        {"another day", Day(2008, 10, 28), false, 0.0f},
        {"the first sequence typed", Day(2008, 10, 28), true, 0.000001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TitleScene& s = Ready(c.day);
        if (c.start) s.StartBanner();
        EXPECT_FLOAT_EQ(s.BannerProgress(), c.progress);
        test::Im3dCapture capture({RW_PRIM_TRIANGLE_STRIP});
        s.Render(1.0f, 0.0f, false);
        if (c.progress == 0.0f) {
            EXPECT_TRUE(BannerAlphas().empty());
        } else {
            // The faint quad at (int)(80 p), the tinted one at (int)(200 p).
            const float p = c.progress + 0.46511626f;
            EXPECT_NEAR(s.BannerProgress(), p, 1e-5f);
            const std::vector<uint32_t> expected = {
                uint32_t(80 * p),  uint32_t(80 * p),  uint32_t(80 * p),  uint32_t(80 * p),
                uint32_t(200 * p), uint32_t(200 * p), uint32_t(200 * p), uint32_t(200 * p)};
            EXPECT_EQ(BannerAlphas(), expected);
            s.Render(2.0f, 0.0f, false);
            EXPECT_FLOAT_EQ(s.BannerProgress(), 1.0f);
        }
        scene.reset();
    }
}

TEST_F(TitleSceneTest, WithoutItsLocatorsTheBannerIsNotDrawn) {
    MkdataTitleScenePieces noLocators;
    noLocators.locators = false;
    WriteScene(noLocators);
    TitleScene& s = Ready();
    s.StartBanner();
    test::Im3dCapture capture({RW_PRIM_TRIANGLE_STRIP});
    s.Render(1.0f, 0.0f, false);
    EXPECT_TRUE(BannerAlphas().empty());
}

// The logo and the mask are the last two quads of a render without credits.
TEST_F(TitleSceneTest, TheLogoSitsBesideTheMenuAndMovesToTheMiddleForTheCredits) {
    WriteLogo();
    Script() = {1};
    // As the title screen activates: the logo first, then the scene.
    TitleScene& s = Make();
    for (uint32_t draw : {0u, 10u, 20u, 30u}) Script().push_back(draw);
    s.LoadLogo();
    Script().insert(Script().end(), kSetUpDraws, 0u);
    ASSERT_TRUE(s.SetUp());
    s.SetPageOrigin(0, 0);
    {
        test::EngineCallLog log;
        s.Render(0.05f, 0.0f, false);
        const std::vector<const test::EngineCall*> draws = log.Draws();
        ASSERT_GE(draws.size(), 2u);
        // The mask in the base colour + 64 (sin + 1), blue by the cosine, at
        // the base alpha 255.
        const uint32_t colour = draws.back()->vertices.at(0).colour;
        EXPECT_EQ(colour, 0xFF000000u | (74u << 16) | (84u << 8) | 158u);
        EXPECT_EQ(draws[draws.size() - 2]->vertices.at(0).colour, 0xFFFFFFFFu);
    }
    struct Step {
        const char* what;
        float seconds;
        bool credits;
        float x, y, w, h;
    };
    // Half size at the page's top right; full size in the middle of 800 x 600.
    const Step steps[] = {
        {"no credits", 0.5f, false, 672.0f, 40.0f, 128.0f, 64.0f},
        {"credits running", 1.5f, true, 272.0f, 236.0f, 256.0f, 128.0f},
        {"credits closed", 1.5f, false, 672.0f, 40.0f, 128.0f, 64.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (float t = 0.0f; t < step.seconds; t += 0.05f) s.Render(0.05f, t, step.credits);
        const TitleRect& r = s.LogoRect();
        EXPECT_NEAR(r.x, step.x, 0.01f);
        EXPECT_NEAR(r.y, step.y, 0.01f);
        EXPECT_NEAR(r.width, step.w, 0.01f);
        EXPECT_NEAR(r.height, step.h, 0.01f);
    }
}

TEST_F(TitleSceneTest, AtMostTenPictureSpritesFloatAndOnlyWhileTheCreditsRun) {
    WriteLogo();
    struct Case {
        const char* what;
        bool picture, credits;
        size_t most;
    };
    const Case cases[] = {
        {"credits running", true, true, TitleScene::kMaxSprites},
        {"no credits", true, false, 0},
        {"no picture", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestoreData();
        WriteLogo();
        if (!c.picture) RemoveData(kMkdataTitleSpritePicture);
        Script() = {1};
        Script().insert(Script().end(), kSetUpDraws, 0u);
        TitleScene& s = Ready();
        // Next frame 28; each sprite lives 5 s and the next comes after 0.5 s.
        for (uint32_t draw : {28u, 0u, 0u, 0u}) Script().push_back(draw);
        s.LoadLogo();
        for (int i = 0; i < 200; ++i)
            for (uint32_t draw : {DrawOf(1.0f), 0u, 0u, 0u, 0u}) Script().push_back(draw);
        size_t most = 0;
        std::vector<int32_t> frames;
        for (int frame = 0; frame < 400; ++frame) {
            s.Render(0.05f, 0.05f * float(frame), c.credits);
            most = std::max(most, s.Sprites().size());
            if (!s.Sprites().empty() &&
                (frames.empty() || frames.back() != s.Sprites().back().frame))
                frames.push_back(s.Sprites().back().frame);
        }
        EXPECT_EQ(most, c.most);
        if (c.most > 0) {
            ASSERT_GE(frames.size(), 3u);
            EXPECT_EQ(frames[0], 28);
            EXPECT_EQ(frames[1], 29);
            EXPECT_EQ(frames[2], 0);
        }
        scene.reset();
    }
}

}  // namespace
}  // namespace title_scene_test
