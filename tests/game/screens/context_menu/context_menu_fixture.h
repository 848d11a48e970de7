#pragma once
// The context menu's tests: the city tests' application (screen manager,
// city view, recording services) with the real menu as screen 7 over the
// generated data, its services installed over the fakes, the input
// devices, and a shop of site 0 with a scene that records its messages.
// Characters are the recording stand-ins of game/fakes, about whom the
// menu opens.

#include <memory>
#include <string>
#include <vector>

#include "framework/app/input_manager.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_table.h"
#include "framework/ui/hover_tip.h"
#include "game/fakes/fake_characters.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/fakes/stub_pda_page.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/page_ids.h"
#include "game/screens/context_menu.h"
#include "game/shop/shop_process.h"
#include "tests/game/city/city_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"

namespace context_menu_test {

class MessageScene : public shop_test::TestShopScene {
public:
    bool OnMessage(const ActorMessage* message) override {
        messages.push_back(*message);
        return true;
    }
    std::vector<ActorMessage> messages;
};

using FakeStaff = StandInWorker<GeneralStaff, 28, 49>;

class ContextMenuTest : public city_test::CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(input.SetEnabled(true));
        mouse = input.GetMouse();
        ASSERT_NE(mouse, nullptr);
        app->input = &input;
        menu = new ContextMenu();
        ASSERT_TRUE(menu->Init());
        app->screens->AddChild(menu);
        GameServices services = GetGameServices();
        ContextMenu_FillGameServices(services);
        SetGameServices(&services);
        page = std::make_unique<StubPdaPage>(PdaPageId::StaffDevelopment);
        GameServices_Setup().organiserPage = page.get();
        scene = std::make_unique<MessageScene>();
        ASSERT_TRUE(scene->Init(&ShopAt(1)));
        MakeCharacters();
    }
    void TearDown() override {
        GetShopProcess().runningHost = nullptr;
        customer.reset();
        girl.reset();
        staff.reset();
        scene.reset();
        GameServices_Setup().organiserPage = nullptr;
        page.reset();
        app->input = nullptr;
        app->SetCursorTexture(nullptr);
        CityTest::TearDown();
    }

    // A customer with a profile at mood 150, a girl with girl 0's record
    // (confrontation 20 with no bonus), a staff member; all of the scene,
    // on its floor grid.
    void MakeCharacters() {
        customer = std::make_unique<FakePatron>();
        CustomerTestSeam::GiveProfile(*customer);
        customer->VisitProfile()->SetMood(150.0f);
        girl = std::make_unique<FakeZinnet>(GetGirlDef(0));
        ASSERT_NE(girl->Record(), nullptr);
        WorkerTestSeam::GiveRecordId(*girl, 0);
        Confrontation(20, 0);
        staff = std::make_unique<FakeStaff>();
        WorkerTestSeam::GiveRecordId(*staff, 200);
        for (Actor* actor : {static_cast<Actor*>(customer.get()), static_cast<Actor*>(girl.get()),
                             static_cast<Actor*>(staff.get())}) {
            ActorTestSeam::InScene(*actor, scene.get());
            actor->SetWalkGrid(&scene->Grids().Floor());
        }
    }
    void Confrontation(uint32_t stat, uint32_t bonus) {
        girl->Record()->stats[kStatConfrontation] = stat;
        girl->Record()->bonuses[kStatConfrontation] = bonus;
    }

    ContextMenuRequest Request(int kind, void* actor, int v0 = 0, int v1 = 0) {
        ContextMenuRequest request;
        request.kind = kind;
        request.actor = actor;
        request.scene = scene.get();
        request.values[0] = v0;
        request.values[1] = v1;
        return request;
    }
    // Opens the menu at (400, 300) and lays it out as its next frame does.
    void Open(int kind, void* actor, int v0 = 0, int v1 = 0) {
        menu->OpenShop(Request(kind, actor, v0, v1), 400, 300);
        menu->LayOut();
    }
    // The laid-out icons in order.
    std::vector<int> Icons() const {
        std::vector<int> shownIcons;
        for (size_t i = 0; i < menu->EntryCount(); ++i)
            shownIcons.push_back(menu->Entries()[i].icon);
        return shownIcons;
    }
    const ContextMenu::Entry* EntryOf(int icon) const {
        for (size_t i = 0; i < menu->EntryCount(); ++i)
            if (menu->Entries()[i].icon == icon) return &menu->Entries()[i];
        return nullptr;
    }
    // The pointer moved to the point, then a press of the button there.
    bool Press(float x, float y, int button = 1) {
        mouse->SetX(static_cast<int>(x));
        mouse->SetY(static_cast<int>(y));
        return menu->OnMouse(mouse, 0, 0, 0, button, 0);
    }
    // A left press on the icon's entry (which must be laid out).
    bool PressIcon(int icon) {
        const ContextMenu::Entry* entry = EntryOf(icon);
        EXPECT_NE(entry, nullptr) << "icon " << icon << " is not laid out";
        return entry && Press(entry->x, entry->y);
    }
    static std::vector<int> TypesOf(const std::vector<ActorMessage>& messages) {
        std::vector<int> types;
        for (const ActorMessage& m : messages) types.push_back(m.type);
        return types;
    }

    InputManager input{&window};
    MouseDevice* mouse = nullptr;
    ContextMenu* menu = nullptr;        // the screen manager's
    std::unique_ptr<StubPdaPage> page;  // what the organiser finds for any id
    std::unique_ptr<MessageScene> scene;
    std::unique_ptr<FakePatron> customer;
    std::unique_ptr<FakeZinnet> girl;
    std::unique_ptr<FakeStaff> staff;
};

}  // namespace context_menu_test
