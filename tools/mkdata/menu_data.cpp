/*
 * Draws sample pictures for the menus pixel by pixel, lists their text lines and builds one small
 * sample page. Each picture is a function giving the colour at a pixel; Draw runs it over the
 * whole area and the result goes to Mkdata_WritePng. The page is laid out in pixel boxes with y
 * downward, turned into bytes by PlayerChunk and written beside the PNG of its panel. The writers
 * stop at the first failure and leave earlier files in place. Of the public functions only the
 * page writer creates an engine texture.
 */
#include "tools/mkdata/menu_data.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "framework/scene/rws_file.h"
#include "tools/mkdata/anm_writer.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace fs = std::filesystem;

namespace {

using Shader = std::function<uint32_t(int32_t x, int32_t y)>;  // 0xRRGGBBAA

// Appends pixels row by row from y = 0, so the loop order alone decides where each colour lands in
// the buffer.
Picture Draw(int32_t width, int32_t height, const Shader& shade) {
    Picture picture{width, height, 4, {}};
    picture.pixels.reserve(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = shade(x, y);
            // Shifting sends the red byte first whatever the machine's byte order: 0xFFD020FF
            // becomes FF, D0, 20, FF.
            for (int shift : {24, 16, 8, 0}) picture.pixels.push_back(uint8_t(c >> shift));
        }
    return picture;
}

// Right-pointing triangles (one per step of the speed) on a dark plate.
Picture SpeedIcon(int32_t width, int32_t height, int32_t arrows) {
    return Draw(width, height, [=](int32_t x, int32_t y) -> uint32_t {
        // The width need not divide evenly: two arrows over 45 pixels give cells of 22.5, so the
        // cell is kept as a float.
        const float cell = float(width) / float(arrows);
        const float u = std::fmod(float(x), cell) / cell;
        // v is 0 on the middle row and nears 1 at the top and bottom. In a picture 21 high, row 10
        // gives 0 and lights the whole cell, while row 0 gives about 0.95 and lights only its
        // first twentieth.
        const float v = std::fabs(float(y) + 0.5f - float(height) / 2) / (float(height) / 2);
        return u < 1.0f - v ? 0xF0E070FF : 0x203050C0;
    });
}

// A fat arrow pointing right; transparent around it.
Picture Arrow() {
    return Draw(64, 64, [](int32_t x, int32_t y) -> uint32_t {
        const int32_t dy = std::abs(y - 32);
        const bool shaft = x < 36 && dy < 8;
        // The head loses one row on either side per column: 55 rows at x = 36 (dy below 28), a
        // single row at x = 63.
        const bool head = x >= 36 && dy < 64 - x;
        return shaft || head ? 0xFFD020FF : 0x00000000;
    });
}

// A frame with a dark well where the fill bar goes.
Picture ReputationBar() {
    return Draw(256, 64, [](int32_t x, int32_t y) -> uint32_t {
        // The upper bounds are exclusive: the well is 140 x 14 pixels with its corner at (76, 23).
        const bool well = x >= 76 && x < 216 && y >= 23 && y < 37;
        const bool edge = x < 2 || y < 2 || x >= 254 || y >= 62;
        return edge ? 0x404040FF : well ? 0x101010FF : 0xA0A0B0E0;
    });
}

// A disc in the chain's colour.
Picture CompetitorIcon(uint32_t colour) {
    return Draw(64, 64, [=](int32_t x, int32_t y) -> uint32_t {
        // The centre lies between pixels 31 and 32, which keeps the disc symmetrical in an
        // even-sized picture; radius 30 leaves two clear pixels at each side.
        const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
        return dx * dx + dy * dy < 30.0f * 30.0f ? colour : 0x00000000;
    });
}

// The hover tips of group 41 by entry, in the order the menus number their
// buttons: the heads-up buttons, the speeds, the contacts, the organiser's
// rows and pages, then the wholesalers'.
constexpr const char* kButtonTips[] = {
    "Heads-up display",
    "Game menu and options",
    "City or shop view",
    "Move the camera",
    "Kitchen camera",
    "Organiser",
    "Ten times faster",
    "A hundred times faster",
    "Normal speed",
    "Call the Don",
    "Call Tony",
    "Call Jimmy",
    "Call Lillie",
    "Close",
    "Previous page",
    "Main page",
    "Leave the organiser",
    "Your shops' reputation",
    "Accounts and loans",
    "Products and prices",
    "Shop facilities",
    "Hire new staff",
    "Your staff",
    "Lower the salary",
    "Raise the salary",
    "Hire",
    "Profile",
    "Wardrobe",
    "Training",
    "Recruitment",
    "Shop allocation",
    "Accounts",
    "Advertising",
    "Loans",
    "Marketing",
    "Accounts",
    "Lock",
    "Lower the budget",
    "Raise the budget",
    "Pre-packaged food",
    "Processed food",
    "Raise the mark-up",
    "Lower the mark-up",
    "Made in-house",
    "Specialities",
    "",
    "Shop",
    "Upgrade the shop",
    "Processed food",
    "Made in-house",
    "Specialities",
    "Condiments",
    "Pre-packaged food",
    "Checkout",
    "Add to cart",
    "Clothing",
    "Swimsuits",
    "Shoes",
    "Accessories",
};
// A tip's position is its entry number, so inserting or removing one shifts those after it. This
// catches a changed length, but not two tips swapped.
static_assert(std::size(kButtonTips) == 0x3B);

// Names both the texture inside the page and the PNG beside it, so the two cannot drift apart.
constexpr char kPanelTexture[] = "tx8_sample_panel";

// A brushed panel with a lighter rim.
Picture Panel() {
    return Draw(64, 32, [](int32_t x, int32_t y) -> uint32_t {
        const bool rim = x < 2 || y < 2 || x >= 62 || y >= 30;
        // Stays within 0x60 to 0x6F, so adding 0x30 for blue still fits a byte and carries nothing
        // into green.
        const uint32_t shade = 0x60 + uint32_t((x * 7 + y * 3) % 16);
        return rim ? 0xC0C8E0FF : shade << 24 | shade << 16 | (shade + 0x30) << 8 | 0xFF;
    });
}

// A box of the page in its pixels, y downward (the page's y grows upward).
mkdata::ElementData PageBox(float x, float y, float w, float h, std::array<float, 4> colour) {
    // Negating y swaps the edges: y = 70 with h = 30 spans -100 to -70, so the lower edge is
    // passed first.
    return mkdata::FilledBox(x, -(y + h), x + w, -y, colour)[0];
}

// A button: its hotspot region, then its up and over looks.
mkdata::NodeData Button(uint32_t up, uint32_t over, float x, float y, float w, float h) {
    using mkdata::Group;
    // The hotspot is flipped as in PageBox, so the same four numbers give a region that covers the
    // drawn box. up and over are indexes into the scene's element lists.
    return Group({Group({mkdata::Hotspot(x, -(y + h), x + w, -y)}), Group({mkdata::Figure(up)}),
                  Group({mkdata::Figure(over)})});
}

std::vector<uint8_t> PanelTextureChunk() {
    // Nothing is drawn on this surface; the panel's look comes from Panel(), which is written as
    // the PNG of the same name.
    RwTex* texture = RwTex_Create(RwSurface_Create(64, 32, 32, RW_SURFACE_TEXTURE));
    if (!texture) return {};
    RwTex_SetName(texture, kPanelTexture);
    std::vector<uint8_t> chunk = mkdata::TextureChunk(texture);
    // The chunk is a byte vector of its own, so the texture can be released once it is made.
    RwTex_Release(texture);
    return chunk;
}

}  // namespace

bool Mkdata_WriteMenuTextures(const std::string& dir) {
    const fs::path time = fs::path(dir) / "Menus" / "TimeMenu";
    const fs::path textures = fs::path(dir) / "Misc" / "Textures";
    const uint32_t chains[4] = {0xD02020FF, 0x2040D0FF, 0x20A040FF, 0xC0A020FF};
    bool ok = Mkdata_WritePng((time / "LeftMenu_010.png").string(), SpeedIcon(34, 35, 1)) &&
              Mkdata_WritePng((time / "LeftMenu_003.png").string(), SpeedIcon(45, 21, 2)) &&
              Mkdata_WritePng((time / "LeftMenu_006.png").string(), SpeedIcon(48, 21, 3)) &&
              Mkdata_WritePng((textures / "tex_tutorialArrow.png").string(), Arrow()) &&
              Mkdata_WritePng((textures / "tx8_bar_repuation.png").string(), ReputationBar());
    // Testing ok in the condition ends the loop at the first icon that fails. File names count
    // from 1, colours from 0.
    for (int i = 0; ok && i < 4; ++i)
        ok = Mkdata_WritePng(
            (textures / ("tx8_icon_competitor" + std::to_string(i + 1) + ".png")).string(),
            CompetitorIcon(chains[i]));
    return ok;
}

// Tip lines are built from the array index: entry 5 gives "41 5 ButtonTip5 Organiser". An entry
// without text adds no line but keeps its number, so later tips do not move.
std::vector<std::string> Mkdata_MenuTexts() {
    std::vector<std::string> lines = {
        "32 0 RivalBuyOut Buy out",
        "32 1 RivalOwner Competitor:",
        "32 2 RivalSite Store site:",
        "32 3 RivalReputation Reputation",
        "32 4 RivalNoCash You do not have enough cash to buy this competitor out.",
        "32 5 RivalOffer Buy %s out for $%d?"};
    // Group 41: one tip per button; 0x292D has no button.
    for (int entry = 0; entry < int(std::size(kButtonTips)); ++entry)
        if (*kButtonTips[entry])
            lines.push_back("41 " + std::to_string(entry) + " ButtonTip" + std::to_string(entry) +
                            " " + kButtonTips[entry]);
    return lines;
}

bool Mkdata_WriteMenuPage(const std::string& dir) {
    using namespace mkdata;
    ElementData panel = PageBox(0, 0, 240, 120, {255, 255, 255, 255});
    panel.paint.flags = 0x2;  // textured
    // V is 0 along edge B and 1 along edge A while U runs from 0 to 1 on both, so the texture
    // covers the panel once.
    panel.paint.edgeB.uv = {0, 0};
    panel.paint.edgeB.uvChange = {1, 0};
    panel.paint.edgeA.uv = {0, 1};
    panel.paint.edgeA.uvChange = {1, 0};
    panel.texture = PanelTextureChunk();
    // Tested before any file is written, so a failed texture leaves no partial page behind.
    if (panel.texture.empty()) return false;
    NodeData label = Label("Sample page", "none");
    label.matrix = Translation(16, -16);
    label.height = 16;
    PlayerData page;
    page.bounds = {0, 0, 240, 120};
    page.tags = {{"close-btn", RT2D_TAG_CONTROL, 0},
                 {"back_btn", RT2D_TAG_CONTROL, 0},
                 {"rMain", RT2D_TAG_MESSAGE, 0},
                 {"rBack", RT2D_TAG_MESSAGE, 0}};
    // Figure numbers index the element lists that follow: 0 is the panel, 1 and 2 the left
    // button's two looks, 3 and 4 the right one's. A list inserted among them means renumbering
    // the figures.
    page.scene = SceneData{
        Group({Figure(0), Button(1, 2, 20, 70, 80, 30), Button(3, 4, 140, 70, 80, 30), label}),
        {{panel},
         {PageBox(20, 70, 80, 30, {180, 40, 40, 255})},
         {PageBox(20, 70, 80, 30, {230, 80, 80, 255})},
         {PageBox(140, 70, 80, 30, {40, 40, 180, 255})},
         {PageBox(140, 70, 80, 30, {80, 80, 230, 255})}}};
    // Releasing over a button runs its list: one label message each.
    page.listStarts = {0, 2};
    // Each list is one message followed by a zero entry, hence the starts 0 and 2. The values 2
    // and 3 match the positions of "rMain" and "rBack" in page.tags, so reordering the tags means
    // changing them here.
    page.messages = {
        {RT2D_MSG_USER, -1, 2, 0}, {0, 0, 0, 0}, {RT2D_MSG_USER, -1, 3, 0}, {0, 0, 0, 0}};
    page.controls = {{0, 1, 0x1 | 0x2 | 0x8 | 0x10, {0}}, {1, 2, 0x1 | 0x2 | 0x8 | 0x10, {1}}};
    TrackData track;
    track.entries = {{{0, 1}, -1}};
    track.frames = {{0.0f, {}}};
    page.tracks = {track};

    const fs::path file = fs::path(dir) / RWSfile::MakeSceneFileName(kMkdataMenuPage);
    const ByteBuilder chunk = PlayerChunk(page);
    return Mkdata_WriteFile(
               file.string(),
               std::string_view(reinterpret_cast<const char*>(chunk.data()), chunk.size())) &&
           Mkdata_WritePng((file.parent_path() / (std::string(kPanelTexture) + ".png")).string(),
                           Panel());
}
