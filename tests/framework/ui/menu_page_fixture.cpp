/*
 * Builds the setting in which menu pages are tested: SetUp makes an application object with video,
 * input, sound and game hooks, and TearDown takes it apart. LoadPage turns a page description into
 * a file in the data directory and loads it back through the page's own loading code, so tests
 * cover the reading too. The hooks answer from one MenuGame shared by all tests, which SetUp
 * resets. Pages belong to the fixture and are deleted before the application shuts down.
 */
#include "tests/framework/ui/menu_page_fixture.h"

#include <filesystem>
#include <fstream>

#include "framework/app/input_manager.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_interfaces.h"
#include "framework/scene/rws_file.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/ui_context.h"

namespace ui_test {

using namespace test;

void TestPage::RegisterHandlers(Rt2dPlayer*) {
    mainIndex = BindLabel("rMain", &TestPage::Main);
    buyIndex = BindLabel("buy", &TestPage::Buy);
    // SmallPage has no such label, so this keeps what binding answers for an absent one. The
    // indices start at -2, which shows whether this method ran at all.
    missingIndex = BindLabel("nothing-here", &TestPage::Buy);
}

// The hooks set in SetUp capture nothing, so they reach the game's state through this function.
MenuGame& TheMenuGame() {
    static MenuGame game;
    return game;
}

namespace {

// A button: its hotspot region, then an up and an over figure.
NodeData Button(uint32_t upShape, uint32_t overShape, float x0, float y0, float x1, float y1) {
    // Page y runs downward and scene y upward, so the edges change sign and places: 20 to 40 on
    // the page becomes -40 to -20.
    return Group(
        {Group({Hotspot(x0, -y1, x1, -y0)}), Group({Figure(upShape)}), Group({Figure(overShape)})});
}

// A box of the page in its pixels, y downward.
std::vector<ElementData> PageBox(float x, float y, float w, float h, std::array<float, 4> colour) {
    return FilledBox(x, -(y + h), x + w, -y, colour);
}

}  // namespace

PlayerData SmallPage() {
    PlayerData data;
    data.bounds = {0, 0, 200, 100};
    data.tags = {{"close-btn", RT2D_TAG_CONTROL, 0},
                 {"buy-btn", RT2D_TAG_CONTROL, 0},
                 {"rMain", RT2D_TAG_MESSAGE, 0},
                 {"buy", RT2D_TAG_MESSAGE, 0},
                 {"end", RT2D_TAG_FRAME, 1}};
    NodeData label = Label("Score: 0", "none");
    // The figure numbers follow the order of the boxes below: 0 is the background, 1 and 2 the
    // first button's red and green, 3 and 4 the second's. Moving a box means renumbering.
    data.scene = SceneData{
        Group({Figure(0), Button(1, 2, 20, 20, 60, 40), Button(3, 4, 120, 60, 160, 80), label}),
        {PageBox(0, 0, 200, 100, {0, 0, 255, 255}), PageBox(20, 20, 40, 20, {255, 0, 0, 255}),
         PageBox(20, 20, 40, 20, {0, 255, 0, 255}), PageBox(120, 60, 40, 20, {255, 0, 0, 255}),
         PageBox(120, 60, 40, 20, {0, 255, 0, 255})}};
    data.controls = {{0, 1, 0x1 | 0x2 | 0x8, {}}, {1, 2, 0x1 | 0x2 | 0x8, {}}};
    TrackData track;
    track.entries = {{{0, 1}, -1}, {{0, 1}, -1}};
    track.frames = {{0.0f, {}}, {1.0f, {}}};
    data.tracks = {track};
    return data;
}

std::vector<uint8_t> AnmFile(const PlayerData& page) {
    const ByteBuilder chunk = PlayerChunk(page);
    return std::vector<uint8_t>(chunk.data(), chunk.data() + chunk.size());
}

void MenuPageTest::SetUp() {
    // The base comes first because the video and window used below are its members.
    LayerUiTest::SetUp();
    app = CreateMainFramework("");
    ASSERT_NE(app, nullptr);
    app->video = video.get();
    app->input = new InputManager(&window);
    ASSERT_TRUE(video->CreateRasters());
    ASSERT_TRUE(UiContext_Create());
    // A test may have changed the shared answers, so each one starts from the defaults.
    TheMenuGame() = MenuGame{};
    hooks.gameType = [] { return TheMenuGame().gameType; };
    hooks.tipsOn = [] { return TheMenuGame().tipsOn; };
    hooks.organiserLocked = [] { return TheMenuGame().organiserLocked; };
    SetGameHooks(&hooks);
    gSoundInterface = &sounds;
}

void MenuPageTest::TearDown() {
    for (TestPage* page : pages) delete page;
    // The sound object is a member of this fixture, so the global pointer must not outlive it.
    gSoundInterface = nullptr;
    // The application only borrows the video; it is detached before the shutdown because the
    // fixture still needs it to destroy the rasters.
    app->video = nullptr;
    app->Shutdown();
    delete app;
    video->DestroyRasters();
    LayerUiTest::TearDown();
}

TestPage* MenuPageTest::LoadPage(const std::string& path, const PlayerData& data,
                                 MenuPage::AnchorMode anchor) {
    const std::vector<uint8_t> bytes = AnmFile(data);
    const std::string file = DataPath(RWSfile::MakeSceneFileName(path));
    // An output stream creates a file but not its folders.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    auto* page = new TestPage();
    // Recorded before loading, so TearDown deletes the page however the load turns out.
    pages.push_back(page);
    page->Init();
    page->anchorMode = anchor;
    page->LoadAnimation(path.c_str(), false);
    return page;
}

void MenuPageTest::RenderPage(MenuPage* page) {
    // Afterwards the log holds the calls of this one rendering only.
    log->Clear();
    page->Render();
}

void MenuPageTest::PointAt(int x, int y) {
    MouseDevice* mouse = app->input->GetMouse();
    mouse->SetX(x);
    mouse->SetY(y);
}

}  // namespace ui_test
