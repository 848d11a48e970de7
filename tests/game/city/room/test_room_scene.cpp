// The Don's room as the city view makes it: the scene's pieces and what is
// left out when one is missing, the texts file, the panels' places, and
// opening and leaving the room.

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/light.h"
#include "engine/world/world_membership.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/mouse_device.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_projection.h"
#include "framework/ui/ui_application.h"
#include "game/model/game_services.h"
#include "game/screens/context_menu.h"
#include "tests/game/city/room/room_fixture.h"
#include "tests/support/mafia_room_test_seam.h"
#include "tests/support/sk_district_test_seam.h"
#include "tools/mkdata/mafia_room_data.h"
#include "tools/mkdata/xml_elements.h"

namespace room_test {
namespace {

// Checks the Don's room against generated data files, mostly by loading Seattle, fetching the room
// the city made and reading its private parts through the test seam. The tests then drive it as
// the game would: the city opens it, topics, keys or buttons act on it, and leaving must restore
// the HUD, menus and background music the fixture shares with it. Two tests differ in their start:
// one initialises bare rooms from the texts file alone, and the last finds the building by
// projecting its locator to the screen and pressing there.
RwVec3 Placed(const SceneModel* model) { return RwXform_GetWorldMatrix(model->clump->xform)->pos; }

TEST_F(RoomTest, TheRoomStandsReadyHiddenWithItsFiguresIdlingAtTheirLocators) {
    LoadSeattle();
    MafiaRoom& room = Room();
    // Loading the city already builds the room, but it must stay inactive and undrawn until it is
    // opened.
    EXPECT_FALSE(room.active || room.visible);
    EXPECT_EQ(MafiaRoomTestSeam::LinkedBook(room), city->BlackBook());
    ASSERT_NE(MafiaRoomTestSeam::World(room), nullptr);
    ASSERT_NE(MafiaRoomTestSeam::Camera(room), nullptr);
    // The scene file supplies the camera here, so the room must not claim it as its own; the test
    // of left-out pieces covers the other case.
    EXPECT_FALSE(MafiaRoomTestSeam::OwnsCamera(room));
    EXPECT_EQ(RwCamera_GetWorld(MafiaRoomTestSeam::Camera(room)), MafiaRoomTestSeam::World(room));
    // The room's camera draws into the application's own frame and depth rasters, so its picture
    // lands on the same screen as the city's.
    EXPECT_EQ(MafiaRoomTestSeam::Camera(room)->frameBuffer, app->video->GetFrameRaster());
    EXPECT_EQ(MafiaRoomTestSeam::Camera(room)->depthBuffer, app->video->GetDepthRaster());
    ASSERT_NE(MafiaRoomTestSeam::SpotLight(room), nullptr);
    EXPECT_EQ(RpLight_GetWorld(MafiaRoomTestSeam::SpotLight(room)), MafiaRoomTestSeam::World(room));
    ASSERT_NE(MafiaRoomTestSeam::AmbientLight(room), nullptr);
    EXPECT_EQ(RpLight_GetWorld(MafiaRoomTestSeam::AmbientLight(room)),
              MafiaRoomTestSeam::World(room));
    EXPECT_FLOAT_EQ(MafiaRoomTestSeam::AmbientLight(room)->colour.red, 0.2f);

    struct Figure {
        const char* what;
        const SceneModel* model;
        const char* locator;
        const char* idle;
        float time;
    };
    const Figure figures[] = {
        {"the Don", MafiaRoomTestSeam::Don(room), "locator_thedon", "anm_ma01_idle01", 1.3f},
        {"henchman 1", MafiaRoomTestSeam::Henchman(room, 0), "locator_geezer00", "anm_hm01_idle01",
         2.5f},
        {"henchman 2", MafiaRoomTestSeam::Henchman(room, 1), "locator_geezer01", "anm_hm01_idle01",
         0.0f},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.what);
        ASSERT_NE(f.model, nullptr);
        // The expected place is read from the locator in the loaded scene, not from fixed numbers,
        // so the check follows the generated data. Only x and z are compared; the height is left
        // open.
        const RwVec3 at = RwXform_GetWorldMatrix(room.RoomFile()->FindLocator(f.locator))->pos;
        const RwVec3 placed = Placed(f.model);
        EXPECT_FLOAT_EQ(placed.x, at.x);
        EXPECT_FLOAT_EQ(placed.z, at.z);
        auto* self = const_cast<SceneModel*>(f.model);
        const SceneModel::AnimInstance* idle = self->FindMainAnim();
        ASSERT_NE(idle, nullptr);
        EXPECT_EQ(idle->name, f.idle);
    }
    // Both henchmen play the same idle clip, so the differing x is what shows that they stand at
    // two separate locators.
    EXPECT_NE(Placed(MafiaRoomTestSeam::Henchman(room, 0)).x,
              Placed(MafiaRoomTestSeam::Henchman(room, 1)).x);

    // The texts by their names; state 0 shows the first.
    for (int i : {0, 9, 16, 28}) EXPECT_EQ(MafiaRoomTestSeam::Text(room, i), Node(i)) << i;
    // The comparisons above would also hold if both sides were empty, so this makes sure that a
    // real text was read.
    EXPECT_FALSE(MafiaRoomTestSeam::Text(room, 0).empty());
    EXPECT_EQ(room.State(), MafiaRoom::DialogueState::Opening);
    EXPECT_TRUE(Buttons().empty());

    // The panels by the screen's size; the menu holds close and eight topics.
    const int w = Ui_ScreenWidth();
    const int h = Ui_ScreenHeight();
    EXPECT_EQ(MafiaRoomTestSeam::DialoguePanel(room)->x, w / 2 - 350);
    EXPECT_EQ(MafiaRoomTestSeam::DialoguePanel(room)->y, h / 2 - 50);
    EXPECT_EQ(MafiaRoomTestSeam::MenuPanel(room)->x, w - 270);
    EXPECT_EQ(MafiaRoomTestSeam::MenuPanel(room)->y, h / 2 - 290);
    EXPECT_EQ(MafiaRoomTestSeam::MenuPanel(room)->children.size(), 9u);
    // Resizing must place the panels by the same formulas as the first layout. For 1280 by 960 the
    // dialogue is at 640 - 350 = 290 and 480 - 50 = 430, the menu at 1280 - 270 = 1010 and 480 -
    // 290 = 190.
    room.OnResize(1280, 960);
    EXPECT_EQ(MafiaRoomTestSeam::DialoguePanel(room)->x, 290);
    EXPECT_EQ(MafiaRoomTestSeam::DialoguePanel(room)->y, 430);
    EXPECT_EQ(MafiaRoomTestSeam::MenuPanel(room)->x, 1010);
    EXPECT_EQ(MafiaRoomTestSeam::MenuPanel(room)->y, 190);
}

// A missing file or piece leaves that piece out; the room still opens and
// draws, through a camera of its own when the scene gives none.
TEST_F(RoomTest, AMissingPieceIsLeftOut) {
    // One row per absent piece, with the parts expected to remain. A row either removes a data
    // file or, when hidden is null, writes the room scene again with one of its pieces switched
    // off.
    struct Case {
        const char* what;
        const char* hidden;  // a data file removed
        MkdataMafiaRoomPieces pieces;
        // What the room should still have. Pieces depend on each other: without a world the spot
        // light and all the figures go too, while the scene's camera stays.
        bool world, sceneCamera, spot, don, henchmen;
    };
    const MkdataMafiaRoomPieces whole;
    const Case cases[] = {
        {"no room file", kMkdataMafiaRoomFile, whole, false, false, false, false, false},
        {"no world", nullptr, {false, true, true, true}, false, true, false, false, false},
        {"no camera", nullptr, {true, false, true, true}, true, false, true, true, true},
        {"no spot", nullptr, {true, true, false, true}, true, true, false, true, true},
        {"no locators", nullptr, {true, true, true, false}, true, true, true, false, false},
        {"no Don", kMkdataDonFile, whole, true, true, true, false, true},
        {"no henchman", "Customers/Models/chr_hm01_henchman.rws", whole, true, true, true, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restoring first undoes the previous row's change, so that exactly one thing is absent in
        // each pass.
        ASSERT_TRUE(RestoreData());
        if (c.hidden) HideData(OnDisk(c.hidden));
        if (!c.hidden) {
            ASSERT_TRUE(Mkdata_WriteMafiaRoomScene(DataPath(""), c.pieces));
        }
        // The files are read while the city loads, so it is unloaded and loaded again after the
        // change, and the room is fetched only then.
        city->Unload();
        LoadSeattle();
        MafiaRoom& room = Room();
        EXPECT_EQ(MafiaRoomTestSeam::World(room) != nullptr, c.world);
        ASSERT_NE(MafiaRoomTestSeam::Camera(room), nullptr);
        // A camera is required in every row; only its ownership varies, as the room owns the
        // camera just when the scene gave none.
        EXPECT_EQ(MafiaRoomTestSeam::OwnsCamera(room), !c.sceneCamera);
        EXPECT_EQ(MafiaRoomTestSeam::SpotLight(room) != nullptr, c.spot);
        // The ambient light has no column of its own because it is expected exactly when there is
        // a world.
        EXPECT_EQ(MafiaRoomTestSeam::AmbientLight(room) != nullptr, c.world);
        EXPECT_EQ(MafiaRoomTestSeam::Don(room) != nullptr, c.don);
        // The two are tested together, so a false column is met as soon as either henchman is
        // absent.
        EXPECT_EQ(MafiaRoomTestSeam::Henchman(room, 0) != nullptr &&
                      MafiaRoomTestSeam::Henchman(room, 1) != nullptr,
                  c.henchmen);
        // Even the barest room must take a topic, tick and render. It is left again before the
        // next pass unloads the city.
        city->OpenMafiaRoom();
        Topic(0);
        EXPECT_EQ(room.State(), MafiaRoom::DialogueState::LoanTopic);
        EXPECT_TRUE(room.Update(0.1f));
        EXPECT_TRUE(city->Render());
        room.Leave(0);
    }
    city->Unload();
}

TEST_F(RoomTest, TheTextsFileGivesAtMostThirtyTextsAndNoFileNoRoom) {
    // 35 nodes, the fourth without its text: the first 30 are read.
    std::vector<XmlElement> nodes;
    for (int i = 0; i < 35; ++i) {
        char name[24];
        // The names run backwards, so a text's slot is shown to come from its position in the file
        // and not from the number in its name: node 0 names 29, node 29 names 0, and node 30
        // starts again at 29.
        std::snprintf(name, sizeof name, "MafiaNode%02dXml", 29 - i % 30);
        nodes.push_back({"node", {}});
        if (i != 3) nodes.back().attributes.push_back({"text", name});
    }
    ASSERT_TRUE(Mkdata_WriteXmlElements(DataPath(kMkdataMafiaTextsFile), "mafia", nodes));
    MafiaRoom room;
    ASSERT_TRUE(room.Init());
    EXPECT_EQ(MafiaRoomTestSeam::Text(room, 0), Node(29));
    EXPECT_TRUE(MafiaRoomTestSeam::Text(room, 3).empty());
    // This also proves that the node without a text keeps its slot. Had it been skipped, slot 29
    // would hold node 30's text, Node(29), instead of Node(0).
    EXPECT_EQ(MafiaRoomTestSeam::Text(room, 29), Node(0));

    HideData(kMkdataMafiaTextsFile);
    // A fresh room is needed, since the first one has already read its texts.
    MafiaRoom without;
    EXPECT_FALSE(without.Init());
}

TEST_F(RoomTest, OpeningFadesInWithItsMusicAndLeavingPutsEverythingBack) {
    LoadSeattle();
    MafiaRoom& room = Room();
    EXPECT_TRUE(music.tracks.empty());
    city->OpenMafiaRoom();
    EXPECT_TRUE(room.active && room.visible);
    EXPECT_FALSE(hud->active);
    // The room remembers on opening whether the HUD was on, and leaving relies on that to decide
    // whether to show it again.
    EXPECT_TRUE(MafiaRoomTestSeam::HudWasActive(room));
    EXPECT_FALSE(timeMenu->active || icons->active);
    EXPECT_EQ(room.State(), MafiaRoom::DialogueState::Opening);
    EXPECT_FLOAT_EQ(MafiaRoomTestSeam::FadeTimer(room), 2.0f);
    ASSERT_EQ(music.tracks.size(), 1u);
    RoomTrack& heist = *music.tracks[0];
    EXPECT_EQ(heist.name, "Music/Druvo/Mini Games/Mafia Heist");
    EXPECT_EQ(heist.state, 3);
    EXPECT_TRUE(heist.looping);
    EXPECT_EQ(background.state, 2);
    // The fade timer counts down by the time passed: 2.0 - 0.5 = 1.5.
    room.Update(0.5f);
    EXPECT_FLOAT_EQ(MafiaRoomTestSeam::FadeTimer(room), 1.5f);

    // Other keys stay with whoever else wants them; Escape leaves.
    struct Case {
        const char* what;
        bool escape;  // else the close button
    };
    for (const Case& c : {Case{"Escape", true}, Case{"close", false}}) {
        SCOPED_TRACE(c.what);
        // In the first pass the room is still open from above, so this opens it a second time. The
        // HUD is already hidden by then, yet must come back on leaving, so reopening may not
        // record it as having been off.
        city->OpenMafiaRoom();
        RoomTrack& track = *music.tracks.back();
        // Taken while the room holds the track, so the count one lower after leaving shows that
        // the room gave up its own reference.
        const int held = track.referenceCount;
        EXPECT_FALSE(room.OnKey(nullptr, KeyCode::Enter, true));
        EXPECT_TRUE(room.active);
        if (c.escape) {
            EXPECT_TRUE(room.OnKey(nullptr, KeyCode::Escape, true));
        } else {
            MenuButton(0)->OnPress();
        }
        EXPECT_FALSE(room.active || room.visible);
        EXPECT_TRUE(hud->active);
        EXPECT_TRUE(timeMenu->active && icons->active);
        EXPECT_EQ(track.state, 1);
        EXPECT_EQ(track.referenceCount, held - 1);
        EXPECT_EQ(MafiaRoomTestSeam::Music(room), nullptr);
        EXPECT_EQ(background.state, 3);
    }
    // A display that was off stays off.
    hud->active = false;
    city->OpenMafiaRoom();
    room.Leave(0);
    EXPECT_FALSE(hud->active);
}

// The recording fake the city tests use goes straight into the room for the
// Don's building (kind 15); the real menu opens the Don's menu, whose icon
// opens the room.
TEST_F(RoomTest, AClickOnTheDonsBuildingOpensTheRoom) {
    LoadSeattle();
    // The hover is set directly, without a mouse. Special places are coded from bit 12 up, so the
    // building is 3 << 12 = 12288.
    SKDistrictTestSeam::HoverItem(city->Districts(), HoverCode(3 << 12));
    city->ActivateHoveredItem();
    EXPECT_TRUE(Room().active && Room().visible);
    EXPECT_FALSE(timeMenu->active);
    Room().Leave(0);

    auto* menu = new ContextMenu();
    ASSERT_TRUE(menu->Init());
    app->screens->AddChild(menu);
    // The present services are copied and only then filled in by the menu, so entries it does not
    // set keep working.
    GameServices services = GetGameServices();
    ContextMenu_FillGameServices(services);
    SetGameServices(&services);
    // The building is still the hovered item from the first half; with the real menu in place the
    // same activation must open the menu and not yet the room.
    city->ActivateHoveredItem();
    EXPECT_FALSE(Room().active);
    ASSERT_EQ(menu->OpenKind(), ContextMenu::kDon);
    InputManager input{&window};
    ASSERT_TRUE(input.SetEnabled(true));
    MouseDevice* mouse = input.GetMouse();
    // The pointer is put at the menu's own position, where the press is expected to meet the icon
    // that opens the room.
    mouse->SetX(static_cast<int>(menu->GetX()));
    mouse->SetY(static_cast<int>(menu->GetY()));
    menu->LayOut();
    EXPECT_TRUE(menu->OnMouse(mouse, 0, 0, 0, 1, 0));
    EXPECT_TRUE(Room().active && Room().visible);
    EXPECT_FALSE(timeMenu->active);
    EXPECT_EQ(menu->GetState(), ContextMenu::State::Closed);
}

}  // namespace
}  // namespace room_test

namespace room_test {
namespace {

// The generated Seattle's Don's building takes a real click from the home
// view: the press picks it and the Don's menu opens the room.
class DonClickTest : public city_test::CityInputTest {};

TEST_F(DonClickTest, AClickOnTheDonsBuildingFromTheHomeViewOpensTheRoom) {
    ShopAt(1, 0);
    RwXform* locator = city->File()->FindLocator("locator-ws-dons");
    ASSERT_NE(locator, nullptr);
    const RwVec3 base = RwXform_GetWorldMatrix(locator)->pos;
    RwVec3 pixel{};
    // Projecting the locator through the city's camera gives the pixel where the building stands
    // in the current view, so the click needs no fixed screen coordinates.
    ProjectToRaster(&pixel, &base, 1, city->Camera(), nullptr);
    mouse->SetX(static_cast<int>(pixel.x));
    mouse->SetY(static_cast<int>(pixel.y));
    // A special place's menu leaves the press unanswered.
    city->OnMouse(mouse, 0, 0, 0, 1, 0);
    // The same code as 3 << 12, but reached here by the press itself, which shows that picking
    // works from the mouse position.
    EXPECT_EQ(city->Districts().HoveredCode(), 3 * 4096);
    EXPECT_TRUE(city->Room()->active && city->Room()->visible);
}

}  // namespace
}  // namespace room_test
