// The program boots in-process on OpenGL over the generated data, enters
// Seattle as the city picture test does, then opens the Don's room on its
// loan topic (state 9) with the fade over; the next frame reads back what it
// drew and keeps it as "mafia_room_gl.png". The pixels checked are computed
// from the panels' places: the dialogue panel's corner and border pieces
// half over the room's back wall or floor (their alpha shimmers a little),
// its tinted inside, the topic menu's picture, and the wall beside them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/boot/program_install.h"
#include "framework/app/game_hooks.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_view.h"
#include "game/city/mafia_room.h"
#include "platform/win32/messages.h"
#include "tests/support/mafia_room_test_seam.h"
#include "tests/support/rgb_near.h"
#include "tests/support/shell/objectives_hidden.h"
#include "tests/support/shell/shell_fixture.h"
#include "tests/support/shell/title_start.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/mafia_room_data.h"

namespace {

// Frames the test waits for the room at most.
constexpr int kRoomLastFrame = 12;

struct RoomCapture {
    void (*update)(float dt) = nullptr;
    int frames = 0;
    const test::ShellFixture* fixture = nullptr;
    bool roomOpened = false;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> frame;
};
RoomCapture gRoomCapture;

std::vector<uint32_t> ReadRoomFrame(const test::ShellFixture* fixture, int32_t* width);

// OK on the country map enters Seattle; the first frame with the city
// loaded opens the room on the loan topic; the next one reads what that
// frame drew, then quits.
void RoomCapturingUpdate(float dt) {
    test::HideObjectivesList();
    gRoomCapture.update(dt);
    ++gRoomCapture.frames;
    SKCity* view = FindCityView();
    const bool loaded = view && view->Camera() && view->Room();
    if (!loaded) test::StepIntoQuickCampaignCity();
    if (gRoomCapture.roomOpened || (!loaded && gRoomCapture.frames >= kRoomLastFrame)) {
        gRoomCapture.width = Ui_ScreenWidth();
        gRoomCapture.height = Ui_ScreenHeight();
        int32_t width = 0;
        gRoomCapture.frame = ReadRoomFrame(gRoomCapture.fixture, &width);
        if (width != gRoomCapture.width) gRoomCapture.frame.clear();
        win32::PostQuitMessage(0);
        return;
    }
    if (!loaded) return;
    MafiaRoom& room = *view->Room();
    view->SetCityControlsActive(false);
    room.active = true;
    room.OnActivate(true);
    room.visible = true;
    room.SetDialogueState(MafiaRoom::DialogueState::LoanTopic);
    MafiaRoomTestSeam::FinishFadeIn(room);
    gRoomCapture.roomOpened = true;
}

class MafiaRoomPictureTest : public test::ShellFixture {
protected:
    MafiaRoomPictureTest() : ShellFixture(test::ShellBackend::OpenGl) {}

    void Run() {
        LeaveOutLoadingPictures();
        Program_Install(DeviceFactory());
        gRoomCapture = {};
        gRoomCapture.fixture = this;
        EXPECT_EQ(RunProgramUpdatingThrough(RoomCapturingUpdate, &gRoomCapture.update), 0);
    }

    friend std::vector<uint32_t> ReadRoomFrame(const test::ShellFixture* fixture, int32_t* width);

    const std::filesystem::path output = std::filesystem::current_path();
};

std::vector<uint32_t> ReadRoomFrame(const test::ShellFixture* fixture, int32_t* width) {
    return static_cast<const MafiaRoomPictureTest*>(fixture)->ReadMainFrame(width);
}

uint32_t RoomPixel(int x, int y) {
    return gRoomCapture.frame[size_t(y) * size_t(gRoomCapture.width) + size_t(x)];
}

// Every channel of the pixel between the piece drawn at the lowest and the
// highest alpha its shimmer gives (25 below its own), within 3.
bool PieceOver(uint32_t pixel, uint32_t piece, uint32_t behind, int alpha) {
    const uint32_t low = test::RgbOver(piece, behind, alpha - 25);
    const uint32_t high = test::RgbOver(piece, behind, alpha);
    for (int shift : {16, 8, 0}) {
        const int v = int(pixel >> shift & 0xFF);
        const int a = int(low >> shift & 0xFF);
        const int b = int(high >> shift & 0xFF);
        if (v < std::min(a, b) - 3 || v > std::max(a, b) + 3) return false;
    }
    return true;
}

void SaveRoomPicture(const std::string& path) {
    Picture picture{gRoomCapture.width, gRoomCapture.height, 3, {}};
    for (uint32_t rgb : gRoomCapture.frame)
        picture.pixels.insert(picture.pixels.end(),
                              {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    Mkdata_WritePng(path, picture);
}

TEST_F(MafiaRoomPictureTest, TheLoanTopicsPanelHalfOverTheRoomBesideTheTopicMenu) {
    Run();
    ASSERT_TRUE(gRoomCapture.roomOpened) << programStderr;
    ASSERT_FALSE(gRoomCapture.frame.empty());
    SaveRoomPicture((output / "mafia_room_gl.png").string());
    const int w = gRoomCapture.width;
    const int h = gRoomCapture.height;
    const uint32_t wall = kMkdataMafiaWallRgba >> 8;
    const uint32_t floor = kMkdataMafiaFloorRgba >> 8;
    ASSERT_EQ(h, 768);  // the floor meets the wall on row 480

    // The wall beside everything, unlit in its colour.
    EXPECT_TRUE(test::RgbNear(RoomPixel(20, 20), wall, 3)) << std::hex << RoomPixel(20, 20);

    // The dialogue panel, 475 x 271 at (w / 2 - 350, h / 2 - 50): pieces of
    // 16 x 16 at opacity 128, the inside in the tint (83, 49, 10) at 128.
    const int px = w / 2 - 350;
    const int py = h / 2 - 50;
    struct Piece {
        const char* what;
        int x, y;
        int index;
        uint32_t behind;
    };
    const Piece pieces[] = {
        {"top left", px + 4, py + 4, 0, wall},
        {"top right", px + 475 - 4, py + 4, 1, wall},
        {"bottom left", px + 4, py + 271 - 4, 2, floor},
        {"left border", px + 4, py + 60, 4, wall},
        {"right border", px + 475 - 4, py + 200, 5, floor},
        {"bottom border", px + 60, py + 271 - 4, 7, floor},
    };
    for (const Piece& p : pieces) {
        const uint32_t pixel = RoomPixel(p.x, p.y);
        EXPECT_TRUE(PieceOver(pixel, kMkdataMafiaPieceRgba[p.index] >> 8, p.behind, 128))
            << p.what << ": " << std::hex << pixel;
    }
    // The inside below the text, left of the buttons, over wall and floor.
    const uint32_t tint = 0x53310A;
    for (const auto& [y, behind] : {std::pair{py + 110, wall}, std::pair{py + 240, floor}}) {
        const uint32_t inside = RoomPixel(px + 40, y);
        EXPECT_TRUE(test::RgbNear(inside, test::RgbOver(tint, behind, 128), 3))
            << std::hex << inside;
    }

    // The topic menu, 250 x 509 at (w - 270, h / 2 - 290), its picture whole.
    const uint32_t menu = RoomPixel(w - 270 + 10, h / 2 - 290 + 10);
    EXPECT_TRUE(test::RgbNear(menu, kMkdataMafiaMenuRgba >> 8, 3)) << std::hex << menu;
}

}  // namespace
