// Fuzz target: a cut-scene's scene file, as the sell-out scene (with the
// generated character) and as the Don's first scene (with the generated
// second one): set up, played through a few updates of the rigs, the
// scene switch and the fade, drawn once and released. Nothing may crash,
// leak or divide by zero.

#include <filesystem>

#include "game/screens/cut_scene.h"
#include "harness.h"
#include "scene_engine.h"
#include "tools/mkdata/story_data.h"

namespace {

constexpr float kSteps[] = {0.0f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 1.0e6f};

void WriteGeneratedScenes() {
    static const bool written = Mkdata_WriteCutScenes(fuzz::HostPath(""));
    if (!written) fuzz::Fail("the cut-scenes were not written");
}

void Play(CutScene::Kind kind) {
    CutScene scene;
    scene.Start(kind);
    for (const float dt : kSteps) {
        scene.Update(dt);
        scene.Render(fuzz::SceneCamera());
        if (scene.CurrentState() == CutScene::State::Finished) break;
    }
    scene.Release();
}

void playCutScene(const uint8_t* data, size_t size) {
    WriteGeneratedScenes();
    const std::filesystem::path folder = "CutScenes/Models";
    for (const auto& [file, kind] :
         {std::pair{"wld_cuts_sellout_&.rws", CutScene::Kind::SellOut},
          std::pair{"wld_cuts_dondeath_&.rws", CutScene::Kind::DonDeath}}) {
        // The generated file comes back for the other kind's turn.
        const std::string name = (folder / file).string();
        std::filesystem::copy_file(fuzz::HostPath(name), fuzz::HostPath(name + ".kept"),
                                   std::filesystem::copy_options::overwrite_existing);
        fuzz::WriteFile(name, data, size);
        Play(kind);
        std::filesystem::rename(fuzz::HostPath(name + ".kept"), fuzz::HostPath(name));
    }
}

}  // namespace

VELLORAN_FUZZ_TARGET(cut_scene) {
    fuzz::StartSceneEngine();
    return fuzz::Run(data, size, playCutScene);
}
