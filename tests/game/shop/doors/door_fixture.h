#pragma once
// The generated level-1 shop's doors with stand-in characters bound to the
// customers' figure and placed anywhere in the shop world, and the door
// sounds the scene asks for.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/world_membership.h"
#include "framework/app/null_sound_manager.h"
#include "framework/scene/scene_names.h"
#include "game/shop/shop_process.h"
#include "tests/game/shop/shop_tick_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {

// Hands out recording sounds and keeps the names asked for.
class DoorSoundRecorder : public NullSoundManager {
public:
    SoundInstance* LoadSound(const char* name, bool is3D) override {
        if (!is3D) return nullptr;
        names.push_back(name);
        return &sounds.emplace_back();
    }
    std::vector<std::string> names;
    std::deque<RecordingSound> sounds;
};

class DoorTest : public ShopTickTest {
protected:
    static constexpr char kSlideA[] = "door_entrance_a";
    static constexpr char kSlideB[] = "door_entrance_b";
    static constexpr char kSwing[] = "door_office";

    void SetUp() override {
        ShopTickTest::SetUp();
        ASSERT_TRUE(ShopScene::PrepareCustomerModels());
        saved = gSoundInterface;
        gSoundInterface = &sounds;
    }
    void TearDown() override {
        const std::vector<Actor*> characters = scene->Customers().Characters();
        for (const Actor* actor : characters) scene->RemoveCharacter(actor);
        extras.clear();
        scene.reset();
        gSoundInterface = saved;
        ShopTickTest::TearDown();
    }

    ShopDoor* Door(const char* name) {
        ShopDoor* door = scene->Doors().Find(name);
        if (!door) ADD_FAILURE() << "no door " << name;
        return door;
    }
    // The left entrance leaf alone: its partner is dropped.
    ShopDoor* SingleSlide() { return ShopSceneTestSeam::KeepOnlyDoor(*scene, kSlideA); }
    // A stand-in in the shop world; the scene borrows it as an extra actor.
    template <class Character>
    Character* Extra() {
        auto owned = std::make_unique<Character>();
        Character* actor = owned.get();
        ActorTestSeam::InScene(*actor, scene.get());
        Bind(actor);
        extras.push_back(std::move(owned));
        scene->AddCharacter(actor);
        return actor;
    }
    FakePatron* Customer(CustomerState previousState) {
        FakePatron* customer = AddCustomer(0);
        ActorTestSeam::CameFrom(*customer, previousState);
        Bind(customer);
        return customer;
    }
    void Bind(Actor* actor) {
        ASSERT_TRUE(actor->BindModel(GetShopProcess().customerModels.customersFile,
                                     GetShopProcess().customerModels.modelGroupByType.at(0)));
        RpWorld_AddClump(scene->World(), actor->clump);
    }
    static void Put(Actor* actor, const RwVec3& at) { actor->TeleportTo(&at, nullptr); }
    static RwVec3 Far() { return {30.0f * C, 0.0f, 25.0f * C}; }
    static RwVec3 Leaf(const ShopDoor& door) {
        return RwXform_GetWorldMatrix(door.Clump()->xform)->pos;
    }

    DoorSoundRecorder sounds;
    SoundInterface* saved = nullptr;
    std::vector<std::unique_ptr<Actor>> extras;
};

}  // namespace shop_test
