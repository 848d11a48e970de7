/*
 * Writes the contacts book's files: a solid swatch per picture, the page as a player chunk, and an
 * XML file of prices and node text names. The order of PictureNames fixes each colour both when
 * swatches are written and when a colour is looked up. The page is laid out from
 * kMkdataBookButtons, whose order also sets the object, list and tag numbers. The text lines
 * define the names the XML uses, so the two must change together.
 */
#include "tools/mkdata/black_book_data.h"

#include <algorithm>
#include <filesystem>

#include "framework/scene/rws_file.h"
#include "framework/scene/xml_node.h"
#include "tools/mkdata/anm_writer.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/xml_files.h"

namespace fs = std::filesystem;

namespace {

constexpr char kFolder[] = "Menus/BlackBook/";
constexpr char kPage[] = "Menus/BlackBook/BlackBook.anm";
constexpr int32_t kPictureSize = 16;
constexpr float kSheetWidth = 800.0f;
constexpr float kSheetHeight = 600.0f;
// The Don's mood bar, drawn under the sheet.
constexpr float kBarLeft = 158.0f, kBarTop = 431.0f, kBarRight = 352.0f, kBarBottom = 481.0f;

// Every picture, its path below the data directory; the order gives its colour.
std::vector<std::string> PictureNames() {
    // Gives 31 names: sixteen fixed ones, a plain and an "On" picture for each of seven districts,
    // and the grey one last. A name inserted anywhere but at the end changes the colour of every
    // picture after it.
    std::vector<std::string> names;
    for (const char* name :
         {"tx1_bb_donAggressive", "tx1_bb_donNeutral", "tx1_bb_donAllied", "tx1_bb_bbIcon",
          "tex_mxg_almostEmpty", "tex_mxg_halfFull", "tex_mxg_Full", "tex_mxg_bckground",
          "tx1_merc_background", "tx1_merc_tony", "tx1_merc_jimmy", "tx1_merc_lillie",
          "tex_dm_button", "tex_dm_buttonOn", "tex_merc_close", "tex_merc_closeOn"})
        names.push_back(std::string(kFolder) + name);
    for (const char* district :
         {"Cbd", "Business", "Residential", "Suburbs", "Beachfront", "Harbour", "Industrial"}) {
        names.push_back(std::string(kFolder) + "tex_dm_button" + district);
        names.push_back(std::string(kFolder) + "tex_dm_buttonOn" + district);
    }
    names.push_back("Misc/Textures/tx8_greyout");
    return names;
}

// Picture k's colour as 0xRRGGBB: green alone tells them apart (k stays
// below 40).
uint32_t PictureColour(int k) {
    // Picture 3 has red 188, green 38 and blue 159, so 0xBC269F. At k = 39 green is 254; the next
    // step would be 260 and spill into the red byte.
    return uint32_t(200 - 4 * k) << 16 | uint32_t(20 + 6 * k) << 8 | uint32_t(k * 53 % 256);
}

Picture SolidSwatch(uint32_t rgb) {
    // Four bytes per pixel, red, green, blue and an opaque alpha, so 1024 bytes for the 16 x 16
    // picture.
    Picture picture{kPictureSize, kPictureSize, 4, {}};
    for (int32_t i = 0; i < kPictureSize * kPictureSize; ++i)
        picture.pixels.insert(picture.pixels.end(),
                              {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255});
    return picture;
}

// A box of the sheet in its pixels, y downward (the page's y grows upward).
mkdata::ElementData SheetBox(float x0, float y0, float x1, float y1, std::array<float, 4> colour) {
    // Negating y also swaps which edge is lower, so y1 is passed first: the bar's rows 431 to 481
    // become -481 to -431. FilledBox returns a list of one element, which is taken out here.
    return mkdata::FilledBox(x0, -y1, x1, -y0, colour)[0];
}

bool WritePage(const fs::path& dir) {
    using namespace mkdata;
    const std::array<float, 4> sheet = {float(kMkdataBookSheet[0]), float(kMkdataBookSheet[1]),
                                        float(kMkdataBookSheet[2]), 255};
    PlayerData page;
    page.bounds = {0, 0, kSheetWidth, kSheetHeight};
    // The sheet in four pieces round the bar.
    page.scene = SceneData{Group({}),
                           {{SheetBox(0, 0, kSheetWidth, kBarTop, sheet)},
                            {SheetBox(0, kBarBottom, kSheetWidth, kSheetHeight, sheet)},
                            {SheetBox(0, kBarTop, kBarLeft, kBarBottom, sheet)},
                            {SheetBox(kBarRight, kBarTop, kSheetWidth, kBarBottom, sheet)}}};
    // Refers to the children inside page.scene, so the scene must not be assigned again below.
    // Growing the shapes does not disturb it, as they are a separate vector.
    std::vector<NodeData>& nodes = page.scene->root.children;
    // These take places 0 to 3 among the root's children, and shapes 0 to 3, which is why the
    // buttons' objects start at 4.
    for (uint32_t piece = 0; piece < 4; ++piece) nodes.push_back(Figure(piece));
    TrackData track;
    // The page has a single entry with no action; the loop below adds every button's control to
    // it.
    track.entries = {{{}, -1}};
    // One frame at time 0 that changes nothing.
    track.frames = {{0.0f, {}}};
    const int32_t buttons = int32_t(std::size(kMkdataBookButtons));
    for (int32_t b = 0; b < buttons; ++b) {
        const MkdataBookButton& button = kMkdataBookButtons[b];
        page.tags.push_back({button.label + std::string("_btn"), RT2D_TAG_CONTROL, 0});
        const float x1 = button.x + button.width, y1 = button.y + button.height;
        // Must be read before the two pushes below, so that it is the index of the first of them:
        // button 0 gets shapes 4 and 5, button 1 gets 6 and 7.
        const uint32_t up = uint32_t(page.scene->shapes.size());
        // Red runs from 60 to 180 over the five buttons, so each has its own colour. It stays
        // within 255 for up to seven buttons.
        const float shade = float(60 + 30 * b);
        page.scene->shapes.push_back({SheetBox(button.x, button.y, x1, y1, {shade, 40, 40, 255})});
        page.scene->shapes.push_back({SheetBox(button.x, button.y, x1, y1, {shade, 90, 90, 255})});
        // Three child groups: the hotspot, then a figure for each of the button's two shapes. The
        // hotspot is given in page coordinates, so its y is negated by hand to match what SheetBox
        // does for the figures.
        nodes.push_back(Group({Group({Hotspot(button.x, -y1, x1, -button.y)}), Group({Figure(up)}),
                               Group({Figure(up + 1)})}));
        // Releasing over a button posts its label.
        page.listStarts.push_back(int32_t(page.messages.size()));
        // The value is the index of the button's message tag. All control tags come first in
        // page.tags, so with five buttons the first label is tag 5 and the last is tag 9.
        page.messages.push_back({RT2D_MSG_USER, -1, buttons + b, 0});
        page.messages.push_back({0, 0, 0, 0});
        // Button b uses list b, whose start was just pushed, and object 4 + b, its group's place
        // after the four sheet pieces.
        page.controls.push_back({b, 4 + b, 0x1 | 0x2 | 0x8 | 0x10, {b}});
        track.entries[0].controls.push_back(b);
    }
    // A second loop is needed: adding these tags in the loop above would mix them with the control
    // tags and break the buttons + b numbering.
    for (const MkdataBookButton& button : kMkdataBookButtons)
        page.tags.push_back({button.label, RT2D_TAG_MESSAGE, 0});
    // This copies the track, so it has to wait until the loop has added all the controls.
    page.tracks = {track};
    const ByteBuilder chunk = PlayerChunk(page);
    // The size is passed explicitly because the chunk contains zero bytes, which would cut short a
    // plain C string.
    return Mkdata_WriteFile(
        (dir / RWSfile::MakeSceneFileName(kPage)).string(),
        std::string_view(reinterpret_cast<const char*>(chunk.data()), chunk.size()));
}

// The node texts: the page states, the contacts' offers, their jobs, the
// hires done, the missing money, the busy contacts and the jobs' kinds.
constexpr const char* kNodeTexts[39] = {"The contacts book",
                                        "The contacts book",
                                        "The Don's contacts",
                                        "Tony here. Who needs a lesson?",
                                        "Jimmy. Make it quick.",
                                        "Lillie, darling. What can I spread for you?",
                                        "Tony lets the air out of their delivery van.",
                                        "Tony has a word with their regulars.",
                                        "Tony floods their kitchen.",
                                        "Jimmy fills their shop with rats.",
                                        "Jimmy sends the health inspector round.",
                                        "Jimmy shakes down the shops of their district.",
                                        "Lillie tells the papers about their kitchen.",
                                        "Lillie talks up your shops all over town.",
                                        "Lillie ruins their good name for good.",
                                        "Consider the van flat.",
                                        "Consider them warned.",
                                        "Consider the kitchen wet.",
                                        "The rats are on their way.",
                                        "The inspector is on his way.",
                                        "The district will hear from us.",
                                        "The papers will love it.",
                                        "The town will talk.",
                                        "Their name is mud.",
                                        "Tony does not work for free.",
                                        "Jimmy does not work for free.",
                                        "Lillie does not work for free.",
                                        "Tony is still busy with your last job.",
                                        "Jimmy is still busy with your last job.",
                                        "Lillie is still busy with your last job.",
                                        "flat tyres",
                                        "a quiet word",
                                        "a flood",
                                        "rats",
                                        "an inspection",
                                        "a shake-down",
                                        "bad press",
                                        "word of mouth",
                                        "a ruined name"};

}  // namespace

// Finds the name by exact match and derives the colour from its position, so the second picture
// gives 0xC41A35. The 0 for an unknown name cannot be mistaken for a picture, since green is at
// least 20 in each.
uint32_t Mkdata_BlackBookColour(const std::string& name) {
    const std::vector<std::string> names = PictureNames();
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? 0 : PictureColour(int(found - names.begin()));
}

bool Mkdata_WriteBlackBook(const std::string& dir) {
    // Stays alive until the function returns, so it covers the matrix chunks that WritePage needs.
    const mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    const fs::path root(dir);
    const std::vector<std::string> names = PictureNames();
    // The first picture that fails ends the whole run; those written before it stay on disk.
    for (size_t k = 0; k < names.size(); ++k)
        if (!Mkdata_WritePng((root / (names[k] + ".png")).string(),
                             SolidSwatch(PictureColour(int(k)))))
            return false;
    // The XML file is not attempted when the page fails.
    return WritePage(root) && Mkdata_WriteMercenaries(dir);
}

std::vector<std::string> Mkdata_BlackBookTexts() {
    // Group and entry combine as group * 256 + entry: "36 0" is text 9216, "36 22" is 9238 and "38
    // 15" is 9743. The price line holds a backslash and an n as two characters, so it remains a
    // single line of the table.
    std::vector<std::string> lines = {
        "36 0 BookJimmyRats Rats in the kitchen",
        "36 1 BookLillieGossip Gossip in the papers",
        "36 2 BookJimmyInspector The health inspector",
        "36 3 BookJimmyShakeDown Shake down the area",
        "36 4 BookLillieWord Talk up your shops",
        "36 5 BookLillieName Ruin their name",
        "36 6 BookTonyTyres Flat tyres",
        "36 7 BookTonyWord A word with regulars",
        "36 8 BookTonyFlood A flooded kitchen",
        "36 9 BookHire Do it",
        "36 10 BookBack Back",
        "36 11 BookTonyJob Tony: %s at %s",
        "36 12 BookJimmyJob Jimmy: %s at %s",
        "36 13 BookLillieWordJob Lillie: talking up your shops",
        "36 14 BookLillieJob Lillie: %s at %s",
        "36 15 BookAllRivals The Don: every rival under contract",
        "36 16 BookOneRival The Don: a contract on %s",
        "36 17 BookPrice \\nPrice: $%d",
        "36 18 BookGiveAways Give-aways per customer",
        "36 19 BookGiveNone None",
        "36 20 BookGiveOne One",
        "36 21 BookGiveTwo Two",
        "36 22 BookWeakStore This store is struggling already. Hire anyway?",
        "38 0 DonContinue Continue",
        "38 1 DonBack Back",
        "38 2 DonAccept Deal",
        "38 15 MoneyAmount $%.2f"};
    // The names made here must match those Mkdata_WriteMercenaries puts in the node elements, and
    // 39 is the length of kNodeTexts in both loops.
    for (int n = 0; n < 39; ++n)
        lines.push_back("240 " + std::to_string(n) + " BookNode" + std::to_string(n) + "Xml " +
                        kNodeTexts[n]);
    return lines;
}

bool Mkdata_WriteMercenaries(const std::string& dir) {
    auto* root = new XmlNode();
    root->SetName("mercenaries");
    XmlNode* actions = mkdata::Element(root, "actions", {});
    // Prices carry no node number, so their order matters: the first, 5000, belongs to node 6, the
    // flat tyres, and the ninth to node 14.
    for (int32_t price : kMkdataJobPrices)
        mkdata::Element(actions, "action", {{"price", std::to_string(price)}});
    XmlNode* nodes = mkdata::Element(root, "nodes", {});
    // Only the text's name is stored; the wording comes from the text table.
    for (int n = 0; n < 39; ++n)
        mkdata::Element(nodes, "node", {{"text", "BookNode" + std::to_string(n) + "Xml"}});
    return mkdata::SaveXml(fs::path(dir) / "Menus" / "BlackBook" / "mercenaries.xml", root);
}
