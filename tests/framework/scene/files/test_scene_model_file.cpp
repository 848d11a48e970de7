// A model written as a scene file with its companion XML, loaded through the
// scene-file cache into a SceneModel that plays an animation with its morph
// tracks; and a model brought into another scene by cross-reference.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/xform.h"
#include "engine/plugins/delta_shape.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_system.h"
#include "framework/scene/morph_track_player.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "scene_fixture.h"
#include "tests/support/scene_model_data.h"
#include "tools/mkdata/talk_document.h"

namespace scene_test {
namespace {

namespace model = test::model;

// Provides the model the tests load: "man_&.rws" with a skinned clump and two one-second turns,
// and "man.xml" beside it with the morph tracks for "walk". The engine is brought up here step by
// step instead of through StartEngine, so that more plug-ins can be attached.
class SceneModelFileTest : public SceneTest {
protected:
    // As StartEngine, with the particle plug-ins the game attaches too: the
    // material style guide looks for particle systems on every atomic read.
    void SetUp() override {
        SceneTest::SetUp();
        // The order matters: Init first, then the plug-ins, then Start. ASSERT_TRUE leaves SetUp
        // at the first step that fails.
        ASSERT_TRUE(Init());
        ASSERT_TRUE(mkdata::AttachScenePlugins());
        ASSERT_TRUE(RpParticleBatch_Attach());
        ASSERT_TRUE(RpParticleSys_Attach());
        ASSERT_TRUE(Start());
        ASSERT_TRUE(test::MountTree(tree));
        ASSERT_TRUE(Rt2dPlayer_OpenModule());
        started = true;
        // Group "man" stays open around the two animation groups. Each item is filed under its
        // innermost group, which gives the keys "man", "man_walk" and "man_wave".
        Save("man_&.rws",
             Written({Group("man"), SkinnedModel(), Group("man_walk"), TurnAnim(90.0f), GroupEnd(),
                      Group("man_wave"), TurnAnim(-90.0f), GroupEnd(), GroupEnd()}));
        // "smile" runs over the whole second with only its middle strength given. "blink" waits
        // half a second and then has the same strength, 0.5, at all three points, so its weight is
        // flat while it runs. There is no element for "wave".
        SaveXml(
            "man.xml",
            "<Expressions><walk><track Name=\"smile\" Duration=\"1\" StrengthM=\"1\" Cycles=\"1\"/>"
            "<track Name=\"blink\" Delay=\"0.5\" Duration=\"0.5\" StrengthA=\"0.5\" "
            "StrengthM=\"0.5\" "
            "StrengthZ=\"0.5\" Spline=\"0\"/></walk></Expressions>\r\n");
    }

    // Wraps the elements in the XML declaration and a "scene" root. They are inserted as they are,
    // so the caller must pass well-formed XML.
    void SaveXml(const std::string& name, const std::string& elements) {
        tree.write(name, "<?xml version=\"1.0\"?>\r\n<scene>\r\n" + elements + "</scene>\r\n");
    }
    // The clump is built when the writer runs and destroyed whether or not the write succeeded.
    // The target is spelt "Smile" here, while the model later lists it as "smile".
    static Writer SkinnedModel() {
        return [](RwByteStream* s) {
            RpClump* clump = model::MakeClump({"Smile", "blink"});
            const bool written = clump && RpClump_StreamWrite(clump, s);
            if (clump) RpClump_Destroy(clump);
            return written;
        };
    }
    // Captures the angle by value, as the writer runs later. The animation lasts one second, so a
    // quarter-second update covers a quarter of the turn.
    static Writer TurnAnim(float degrees) {
        return [degrees](RwByteStream* s) {
            RtKeyAnim* anim = model::MakeTurnAnim(degrees, 1.0f);
            const bool written = anim && RtKeyAnim_StreamWrite(anim, s);
            if (anim) RtKeyAnim_Destroy(anim);
            return written;
        };
    }
};

TEST_F(SceneModelFileTest, ALoadedModelPlaysItsAnimationAndMorphTracks) {
    RWSfile* file = RWSfile::Load("man.rws", 0);
    ASSERT_NE(file, nullptr);
    {
        // The model and the player live in an inner block so that both are gone before the file
        // whose clump, animations and XML they were given is released.
        SceneModel man;
        ASSERT_TRUE(man.Init(file->FindClump("man")));
        // Added as "Walk" but played as "walk": animation names match without regard to case.
        ASSERT_TRUE(man.AddAnim("Walk", file->animationMap.at("man_walk")));
        ASSERT_TRUE(man.AddAnim("wave", file->animationMap.at("man_wave")));
        ASSERT_EQ(man.morphTargetNames, (std::vector<std::string>{"smile", "blink"}));
        MorphTrackPlayer player;
        player.SetModel(&man);
        player.SetXml(file->companion.GetRoot()->FindNode("Expressions", true));
        man.trackPlayer = &player;

        ASSERT_TRUE(man.PlayAnim({"walk", 1, 0.0f, 0.0f, 0}));
        // Both tracks name a morph target of this model, so both are started.
        EXPECT_EQ(player.GetTracks().size(), 2u);
        RpDrawable* atomic = man.morphAtomics.at(0);
        const RwXformMatrix* bend = man.GetBoneMatrix(test::skinned_box::kBendId);
        std::vector<float> smiles;
        // The updates reach 0.25, 0.5 and 0.75 seconds, so the bone stands at 22.5, 45 and 67.5
        // degrees of its 90. It turns in place, which keeps its height at 1.
        for (int frame = 1; frame <= 3; ++frame) {
            man.Update(0.25f);
            EXPECT_NEAR(model::TurnOf(*bend), 22.5f * float(frame), 0.05f);
            EXPECT_NEAR(bend->pos.y, 1.0f, 1e-5f);
            // The weights held by the model must also have reached the atomic that is drawn.
            const float* weights = RpDeltaShape_GetWeights(atomic);
            EXPECT_EQ(weights[0], man.morphWeights[0]);
            EXPECT_EQ(weights[1], man.morphWeights[1]);
            smiles.push_back(man.morphWeights[0]);
            // "blink" is still waiting at 0.25 seconds and gives 0; at 0.5 its delay is over and
            // it holds 0.5.
            EXPECT_FLOAT_EQ(man.morphWeights[1], frame < 2 ? 0.0f : 0.5f);
        }
        // The curve rises to 1 half-way and falls back symmetrically.
        EXPECT_GT(smiles[0], 0.0f);
        EXPECT_LT(smiles[0], 1.0f);
        EXPECT_NEAR(smiles[1], 1.0f, 1e-5f);
        EXPECT_NEAR(smiles[2], smiles[0], 1e-5f);

        // Switching to the other animation turns the bone the other way.
        ASSERT_TRUE(man.StartAnim({"wave"}));
        // Four quarter-second updates play the full second, which reaches -90 degrees. "wave" has
        // no tracks, so the smile left over from "walk" must fall back to 0.
        for (int frame = 0; frame < 4; ++frame) man.Update(0.25f);
        EXPECT_NEAR(model::TurnOf(*bend), -90.0f, 0.1f);
        EXPECT_FLOAT_EQ(man.morphWeights[0], 0.0f);
    }
    file->Release();
}

TEST_F(SceneModelFileTest, TheGeneratedTalkDocumentServesAsTheDefault) {
    ASSERT_TRUE(Mkdata_WriteTalkDocument(tree.root()));
    XmlDocument talk;
    ASSERT_TRUE(talk.Load("Misc/Talk.xml"));
    ASSERT_NE(talk.GetRoot(), nullptr);
    RWSfile* file = RWSfile::Load("man.rws", 0);
    ASSERT_NE(file, nullptr);
    {
        SceneModel man;
        ASSERT_TRUE(man.Init(file->FindClump("man")));
        // The talk animation borrows the wave's movement. The companion's "Expressions" describe
        // only "walk", so the tracks must come from the default document set below.
        ASSERT_TRUE(man.AddAnim(kMkdataTalkAnimation, file->animationMap.at("man_wave")));
        MorphTrackPlayer player;
        player.SetModel(&man);
        player.SetXml(file->companion.GetRoot()->FindNode("Expressions", true));
        player.SetDefaultXml(talk.GetRoot());
        man.trackPlayer = &player;
        ASSERT_TRUE(man.PlayAnim({kMkdataTalkAnimation, 1, 0.0f, 0.0f, 0}));
        // Its blink track fits the model; the mouth is not one of its targets.
        ASSERT_EQ(player.GetTracks().size(), 1u);
        EXPECT_EQ(player.GetTracks().front().target, "blink");
        // 0.7 seconds into the talk the blink is at full weight.
        man.Update(0.7f);
        EXPECT_NEAR(man.morphWeights[1], 1.0f, 1e-5f);
    }
    file->Release();
}

TEST_F(SceneModelFileTest, ACrossReferenceBringsAModelOfTheOtherFile) {
    Save("room_&.rws", Written({Group("room"), Clump({"room", {}, {}, {}}), GroupEnd()}));
    // The first reference places "man" at x = 3 under the new name "guard". The second names an
    // object that "man.rws" lacks; it is dropped and leaves no empty entry, hence the single
    // cross-reference expected below.
    SaveXml("room.xml", "<xref file=\"man.rws\" object=\"man\" name=\"guard\" matrix=\"" +
                            Matrix(3, 0, 0) + "\"/>\r\n" +
                            "<xref file=\"man.rws\" object=\"nobody\" name=\"ghost\"/>\r\n");
    RWSfile* room = RWSfile::Load("room.rws", 0);
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->crossReferences.size(), 1u);
    const RWSfile::CrossReference& guard = room->crossReferences[0];
    EXPECT_EQ(guard.file, "man.rws");
    EXPECT_EQ(guard.object, "man");
    EXPECT_EQ(guard.name, "guard");
    ASSERT_NE(guard.model, nullptr);
    // The clone's frame takes the name given in the reference, not that of the object it was made
    // from.
    EXPECT_STREQ(GetXformName(guard.model->clump->xform), "guard");
    EXPECT_FLOAT_EQ(RwXform_GetWorldMatrix(guard.model->clump->xform)->pos.x, 3.0f);
    // The bind pose was placed where the clump stood before the matrix.
    EXPECT_NEAR(guard.model->GetBoneMatrix(test::skinned_box::kBendId)->pos.y, 1.0f, 1e-5f);
    // The model file was released at the step's end: the model keeps its clone.
    RWSfile* man = RWSfile::Load("man.rws", 0);
    // This load supplies the one reference itself; 2 would mean that the room still held the file.
    EXPECT_EQ(man->referenceCount, 1);
    man->Release();
    room->Release();
}

}  // namespace
}  // namespace scene_test
