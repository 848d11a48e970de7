#pragma once
// Actors on the generated data: the customers' figure bound from the shared
// customers' file, figures of other animation sets written with the same
// writer, and a stand-in placed on a loaded scene's floor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/image/texture.h"
#include "engine/world/world_membership.h"
#include "framework/scene/rws_file.h"
#include "game/fakes/fake_characters.h"
#include "game/fakes/fake_game.h"
#include "game/shop/shop_process.h"
#include "tests/support/shop/shop_fixture.h"
#include "tools/mkdata/mannequin.h"
#include "tools/mkdata/scene_writers.h"

namespace shop_test {

class ActorTest : public ShopTest {
protected:
    static constexpr float kFrame = 1.0f / 30.0f;

    explicit ActorTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : ShopTest(backend) {}

    void SetUp() override {
        ShopTest::SetUp();
        ASSERT_TRUE(ShopScene::PrepareCustomerModels());
        ASSERT_NE(CustomersFile(), nullptr);
    }

    static RWSfile* CustomersFile() { return GetShopProcess().customerModels.customersFile; }
    static RWSfile::Group* FigureGroup() {
        return GetShopProcess().customerModels.modelGroupByType.at(0);
    }
    static void Bind(Actor* actor) {
        ASSERT_TRUE(actor->BindModel(CustomersFile(), FigureGroup()));
    }

    // A file of one figure with these animations and a texture of that width.
    void WriteFigure(const std::string& name, const std::vector<mkdata::MannequinAnim>& anims,
                     int32_t textureSide = 8) {
        RwTex* body = mkdata::BuildTexture("tex_fg00", 1, 1, 0x2080C0FFu, false);
        std::vector<mkdata::SceneWriter> writers = {
            mkdata::Textures({{"tex_fg00", 0x2080C0FFu}}, textureSide)};
        for (const mkdata::SceneWriter& w : mkdata::MannequinGroup(
                 {"chr_fg00_figure", "chr_fg00_body", body, "anm_fg00_", anims, ""}))
            writers.push_back(w);
        const bool written = mkdata::WriteSceneFile(DataPath(OnDisk(name)), writers);
        if (body) RwTex_Release(body);
        ASSERT_TRUE(written);
    }

    // Runs whole frames until the actor stands settled or the time is up;
    // the frames run.
    static int WalkUntilStanding(Actor* actor, float seconds, float dt = kFrame) {
        int frames = 0;
        for (; frames * dt < seconds; ++frames) {
            if (actor->Movement() == Actor::MoveMode::Standing && actor->IsSettled()) break;
            float step = dt;
            actor->RunUpdate(&step);
        }
        return frames;
    }

    // The stand-in bound, on the scene's floor at the cell, in the shop world.
    void Place(FakePatron* actor, TestShopScene* scene, int col, int row) {
        Bind(actor);
        scene->AttachActor(actor, false);
        RpWorld_AddClump(scene->World(), actor->clump);
        RwVec3 at{};
        scene->Grids().Floor().CellToWorld(col, row, &at);
        actor->TeleportTo(&at, nullptr);
    }

    static void SetSpeed(int setting) { FakeGame_Setup().sessionSpeed = setting; }
};

}  // namespace shop_test
