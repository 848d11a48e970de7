// Fuzz target: talk tracks ("Misc/Talk.xml") played as a speaking character
// plays them: a model with mouth and blink targets starts its speech
// animation (which loads the tracks), every frame weights, evaluates and
// applies them, and the tracks of every list in the document are loaded,
// weighted, evaluated and advanced beside it.

#include <algorithm>
#include <string>

#include "engine/plugins/key_anim.h"
#include "engine/world/clump.h"
#include "framework/scene/morph_track_player.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/xml_document.h"
#include "framework/scene/xml_node.h"
#include "harness.h"
#include "tests/support/scene_model_data.h"
#include "tools/mkdata/talk_document.h"

namespace {

constexpr int kTalkFrames = 6;
constexpr float kTalkFrameSeconds = 0.25f;
constexpr size_t kMaxLists = 8;

// Every list of the document, as any animation of that name would play it.
void playLists(MorphTrackPlayer& player, const XmlNode* root) {
    const auto& lists = root->GetChildren();
    const size_t count = std::min(lists.size(), kMaxLists);
    for (size_t i = 0; i < count; ++i) {
        const std::string& name = lists[i]->GetName();
        player.LoadTracks(name, nullptr);
        player.SetTrackWeight(name, 0.5f);
        player.ResetWeights();
        player.EvaluateTracks(name, 0.7f);
        player.ApplyWeights();
    }
    player.AdvanceAll(kTalkFrameSeconds);
    for (size_t i = 0; i < count; ++i) player.RemoveTracks(lists[i]->GetName());
}

void speak(SceneModel& model, RtKeyAnim* anim) {
    model.AddAnim(kMkdataTalkAnimation, anim);
    model.StartAnim({kMkdataTalkAnimation, 0.0f, 1.0f, 0.2f, 0.2f, 0});
    for (int frame = 0; frame < kTalkFrames; ++frame) model.Update(kTalkFrameSeconds);
}

void readTalkTracks(const uint8_t* data, size_t size) {
    XmlDocument document;
    document.ParseText(std::string(reinterpret_cast<const char*>(data), size), nullptr, nullptr);
    XmlNode* root = document.GetRoot();
    if (!root) return;
    RpClump* clump = test::model::MakeClump({"mouth_open", "blink"});
    RtKeyAnim* anim = test::model::MakeTurnAnim(30.0f, 1.0f);
    if (!clump || !anim) fuzz::Fail("the speaking model was not made");
    {
        SceneModel model;
        MorphTrackPlayer player;
        if (model.Init(clump)) {
            player.SetModel(&model);
            player.SetDefaultXml(root);
            model.trackPlayer = &player;
            speak(model, anim);
            playLists(player, root);
            model.trackPlayer = nullptr;
            model.Release();
        }
    }
    RpClump_Destroy(clump);
    RtKeyAnim_Destroy(anim);
}

}  // namespace

VELLORAN_FUZZ_TARGET(talk_tracks) { return fuzz::Run(data, size, readTalkTracks); }
