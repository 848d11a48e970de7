// Morph tracks from XML: curve shapes over time, averaging per target,
// weights, which elements become tracks, and where lists are looked up.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/plugins/delta_shape.h"
#include "framework/scene/morph_track_player.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/xml_document.h"
#include "tests/framework/scene/fw_test.h"
#include "tests/support/scene_model_data.h"

namespace {

std::string Track(const std::string& attributes) { return "<t " + attributes + "/>"; }
// The element name is the animation name that LoadTracks looks for. Both helpers paste their text
// in unescaped, so it has to be valid XML already.
std::string List(const std::string& name, const std::string& tracks) {
    return "<" + name + ">" + tracks + "</" + name + ">";
}

// Gives the tests a running engine, a model with the morph targets smile (weight 0) and blink
// (weight 1), and a player that writes to that model. A test parses its lists with Primary, loads
// them by name and reads the outcome from the model's weights.
class MorphTrackTest : public test::FwTest {
protected:
    // The delta shape plugin has to be attached before the engine opens, because plugins extend
    // the layout of engine objects.
    void AttachExtra() override { ASSERT_TRUE(RpDeltaShape_AttachPlugin()); }

    void SetUp() override {
        FwTest::SetUp();
        RpClump* source = test::model::MakeClump({"smile", "blink"});
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(model.Init(source));
        // The source clump goes as soon as Init is done; from here on the tests work with the
        // model alone.
        RpClump_Destroy(source);
        player.SetModel(&model);
    }

    // The model's clump goes before the engine closes.
    void TearDown() override {
        model.Release();
        FwTest::TearDown();
    }

    // The primary document holds the lists given.
    void Primary(const std::string& lists) {
        primary.ParseText("<Expressions>" + lists + "</Expressions>", nullptr, nullptr);
        player.SetXml(primary.GetRoot());
    }

    // Weights after one pass of the animation's tracks at time t.
    float SmileAt(const std::string& animation, float t) {
        // The order matters: without the reset, values gathered by an earlier call would enter the
        // mean, and until ApplyWeights runs the model keeps its old weights.
        player.ResetWeights();
        player.EvaluateTracks(animation, t);
        player.ApplyWeights();
        return model.morphWeights[0];
    }

    SceneModel model;
    MorphTrackPlayer player;
    XmlDocument primary;
};

TEST_F(MorphTrackTest, ARiseAndFallWithinItsWindow) {
    // The window runs from 0.2 to 1.2. StrengthA and StrengthZ are not given and count as 0, so
    // the curve climbs from 0 to StrengthM in the middle, at 0.7, and falls back to 0.
    const std::string shape = "Name=\"smile\" Delay=\"0.2\" Duration=\"1.0\" StrengthM=\"1\" ";
    Primary(List("once", Track(shape + "Cycles=\"1\"")) +
            List("twice", Track(shape + "Cycles=\"2\"")) + List("plain", Track(shape)));
    for (const char* name : {"once", "twice", "plain"}) player.LoadTracks(name, nullptr);
    ASSERT_EQ(player.GetTracks().size(), 3u);

    EXPECT_FLOAT_EQ(SmileAt("once", 0.1f), 0.0f);
    EXPECT_NEAR(SmileAt("once", 0.7f), 1.0f, 1e-5f);
    const float rising = SmileAt("once", 0.45f);
    EXPECT_GT(rising, 0.2f);
    EXPECT_LT(rising, 1.0f);
    // 0.45 and 0.95 both lie 0.25 from the middle, so equal values show that the fall mirrors the
    // rise.
    EXPECT_NEAR(SmileAt("once", 0.95f), rising, 1e-5f);
    EXPECT_FLOAT_EQ(SmileAt("once", 1.2f), 0.0f);

    // Two cycles share the same second, 0.5 each: peaks at 0.45 and 0.95, with a return to 0 at
    // 0.7 where they meet.
    EXPECT_NEAR(SmileAt("twice", 0.45f), 1.0f, 1e-5f);
    EXPECT_NEAR(SmileAt("twice", 0.7f), 0.0f, 1e-5f);
    EXPECT_NEAR(SmileAt("twice", 0.95f), 1.0f, 1e-5f);

    // Cycles 0 is one pass, and its curve stays finite.
    for (const auto& track : player.GetTracks()) {
        for (const auto& point : track.curve.GetControlPoints())
            EXPECT_TRUE(std::isfinite(point.outHandle.x));
    }
    EXPECT_NEAR(SmileAt("plain", 0.7f), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(SmileAt("plain", 1.2f), 0.0f);
}

// "nan", "inf" or a number too large for a float counts as 0, as text that
// is no number does: the track holds still at strength 0.
TEST_F(MorphTrackTest, NumbersThatAreNotFiniteCountAsZero) {
    // 1e39 lies past the largest float, about 3.4e38. The spellings are spread over all five
    // number attributes, so a parse that lets one through shows up in the delay, the duration or a
    // curve point.
    Primary(List("odd", Track("Name=\"smile\" Delay=\"nan\" Duration=\"inf\" StrengthA=\"1e39\" "
                              "StrengthM=\"-inf\" StrengthZ=\"NaN\"")));
    player.LoadTracks("odd", nullptr);
    ASSERT_EQ(player.GetTracks().size(), 1u);
    const auto& track = player.GetTracks().front();
    EXPECT_EQ(track.delay, 0.0f);
    EXPECT_EQ(track.duration, 0.0f);
    for (const auto& point : track.curve.GetControlPoints()) {
        EXPECT_EQ(point.position.y, 0.0f);
        EXPECT_TRUE(std::isfinite(point.inHandle.y) && std::isfinite(point.outHandle.y));
    }
    EXPECT_EQ(SmileAt("odd", 0.5f), 0.0f);
}

TEST_F(MorphTrackTest, TargetsTakeTheMeanOfTheirPositiveClampedValues) {
    // Equal strengths at start, middle and end make a level curve, so the value at time 1 is the
    // strength itself and the checks below test the averaging alone.
    const auto flat = [](const char* value) {
        const std::string v(value);
        return Track("Name=\"smile\" Duration=\"10\" Spline=\"0\" StrengthA=\"" + v +
                     "\" StrengthM=\"" + v + "\" StrengthZ=\"" + v + "\"");
    };
    Primary(List("mean", flat("0.4") + flat("0.8")) + List("high", flat("1.7") + flat("0.5")) +
            List("low", flat("-0.6") + flat("0.4")));
    for (const char* name : {"mean", "high", "low"}) player.LoadTracks(name, nullptr);
    EXPECT_NEAR(SmileAt("mean", 1.0f), 0.6f, 1e-5f);
    // 1.7 is cut to 1 before the mean: (1 + 0.5) / 2 = 0.75. Clamping only after averaging would
    // give 1.
    EXPECT_NEAR(SmileAt("high", 1.0f), 0.75f, 1e-5f);
    // The track at -0.6 drops out of the count as well as the sum: 0.4 / 1. Counted as a zero it
    // would pull the mean down to 0.2.
    EXPECT_NEAR(SmileAt("low", 1.0f), 0.4f, 1e-5f);

    player.SetTrackWeight("mean", 0.5f);
    // The weight scales the values before they are averaged: (0.2 + 0.4) / 2 = 0.3.
    EXPECT_NEAR(SmileAt("mean", 1.0f), 0.3f, 1e-5f);
    // Nothing evaluated: every target returns to 0.
    player.ResetWeights();
    player.ApplyWeights();
    EXPECT_EQ(model.morphWeights, (std::vector<float>{0.0f, 0.0f}));

    // Moves the tracks of all three lists on from time 1.0, where SmileAt left them, and writes
    // the weights itself, with no ApplyWeights call here. Five tracks now share one mean: 2.5 / 5
    // = 0.5.
    EXPECT_TRUE(player.AdvanceAll(0.5f));
    // Half-weighted 0.4 and 0.8, 1.7 clamped, 0.5, 0.4; the negative one left out.
    EXPECT_NEAR(model.morphWeights[0], (0.2f + 0.4f + 1.0f + 0.5f + 0.4f) / 5.0f, 1e-5f);
    // The negative track is included: it adds nothing to the weight, but its time still moves on.
    for (const auto& track : player.GetTracks()) EXPECT_FLOAT_EQ(track.lastTime, 1.5f);
}

TEST_F(MorphTrackTest, OnlyModelTargetsBecomeTracksAndEachListLoadsOnce) {
    // Two of the entries qualify. "Smile" fails because target names are matched by case, "grin"
    // is no target of this model, one element has no Name, and the comment is no element. The
    // blink entry counts even without a Duration.
    Primary(List("face", Track("Name=\"smile\" Duration=\"1\"") +
                             Track("Name=\"Smile\" Duration=\"1\"") +
                             Track("Name=\"grin\" Duration=\"1\"") + Track("Duration=\"1\"") +
                             "<!-- not a track -->" + Track("Name=\"blink\"")));
    player.LoadTracks("face", nullptr);
    ASSERT_EQ(player.GetTracks().size(), 2u);
    EXPECT_EQ(player.GetTracks().front().target, "smile");
    EXPECT_EQ(player.GetTracks().back().target, "blink");
    // A second load of a list already held must add nothing; duplicate tracks would count twice in
    // the mean.
    player.LoadTracks("face", nullptr);
    EXPECT_EQ(player.GetTracks().size(), 2u);
    player.RemoveTracks("face");
    EXPECT_TRUE(player.GetTracks().empty());
    player.LoadTracks("absent", nullptr);
    EXPECT_TRUE(player.GetTracks().empty());
}

// The strength tells where a list came from: 0.3 override, 0.2 primary, 0.1 default. "a" is in all
// three documents, "b" in the last two and "c" in the default alone. The root elements have
// different names, so the lookup does not depend on them.
TEST_F(MorphTrackTest, ListsAreSoughtInTheOverrideThenPrimaryThenDefault) {
    const auto strength = [](const char* value) {
        return Track(std::string("Name=\"smile\" Duration=\"10\" Spline=\"0\" StrengthA=\"") +
                     value + "\" StrengthM=\"" + value + "\" StrengthZ=\"" + value + "\"");
    };
    XmlDocument fallback;
    XmlDocument override;
    fallback.ParseText("<Talk>" + List("a", strength("0.1")) + List("b", strength("0.1")) +
                           List("c", strength("0.1")) + "</Talk>",
                       nullptr, nullptr);
    override.ParseText("<Mine>" + List("a", strength("0.3")) + "</Mine>", nullptr, nullptr);
    Primary(List("a", strength("0.2")) + List("b", strength("0.2")));
    player.SetDefaultXml(fallback.GetRoot());
    // The override root is given with the call, whereas the primary and default roots are set on
    // the player beforehand.
    for (const char* name : {"a", "b", "c"}) player.LoadTracks(name, override.GetRoot());
    EXPECT_NEAR(SmileAt("a", 1.0f), 0.3f, 1e-6f);
    EXPECT_NEAR(SmileAt("b", 1.0f), 0.2f, 1e-6f);
    EXPECT_NEAR(SmileAt("c", 1.0f), 0.1f, 1e-6f);
}

TEST_F(MorphTrackTest, TracksOfASuffixedAnimationPlayUnderItsRegisteredName) {
    Primary(List(
        "walk", Track("Name=\"blink\" Duration=\"10\" Spline=\"0\" StrengthA=\"1\" StrengthM=\"1\" "
                      "StrengthZ=\"1\"")));
    RtKeyAnim* anim = test::model::MakeTurnAnim(10.0f, 1.0f);
    // With the player hooked in, PlayAnim loads the tracks and Update advances them; the test
    // never calls LoadTracks itself.
    model.trackPlayer = &player;
    ASSERT_TRUE(model.AddAnim("Walk_01", anim));
    ASSERT_TRUE(model.PlayAnim({"walk", 1, 0.0f, 0.0f, 0}));
    ASSERT_EQ(player.GetTracks().size(), 1u);
    // The list is found under "walk", yet the track carries the registered name "Walk_01".
    EXPECT_EQ(player.GetTracks().front().animationName, "Walk_01");
    model.Update(0.1f);
    EXPECT_FLOAT_EQ(model.morphWeights[1], 1.0f);
    // Playing the animation again must find the tracks already loaded under the registered name,
    // or the count would grow to 2.
    ASSERT_TRUE(model.PlayAnim({"walk", 1, 0.0f, 0.0f, 0}));
    EXPECT_EQ(player.GetTracks().size(), 1u);
    // The model lets go of the animation before it is destroyed; the test still owns anim after
    // AddAnim.
    model.ClearAnims();
    RtKeyAnim_Destroy(anim);
}

}  // namespace
