/*
 * Builds a small 3D room, a figure to stand in it, and the pictures, texts and sounds that go with
 * them, and writes them all below one data directory. Scene files are put together as a list of
 * writers, which WriteSceneFile turns into one file, so the order of the list is the order of the
 * contents. Colours, words and names sit in tables matched by index, several of them shared with
 * the header. Each step returns false on failure and the top-level call stops there, leaving the
 * files already written. The figure needs an engine the caller has started.
 */
#include "tools/mkdata/mafia_room_data.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/world/clump.h"
#include "framework/scene/rws_file.h"
#include "game/city/mafia_menu_layout.h"
#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/mannequin.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/sound_files.h"
#include "tools/mkdata/xml_elements.h"

namespace fs = std::filesystem;
using mkdata::ClumpSpec;
using mkdata::SceneWriter;

namespace {

constexpr char kGui[] = "Menus/Mafia GUI";
// Piece i takes colour i of kMkdataMafiaPieceRgba, so both tables must keep the same order and
// length.
constexpr const char* kPieceNames[8] = {
    "tex_mafia_txtbox_leftUpperCnr",  "tex_mafia_txtbox_rightUpperCnr",
    "tex_mafia_txtbox_leftBottomCnr", "tex_mafia_txtbox_rightBottomCnr",
    "tex_mafia_txtbox_leftBorder",    "tex_mafia_txtbox_rightBorder",
    "tex_mafia_txtbox_topBorder",     "tex_mafia_txtbox_bottomBorder"};
constexpr int kNodeGroup = 37;
// Dialogue text i is entry 64 + i, so the 30 texts fill entries 64 to 93, clear of the room's
// numbered texts at 0 to 11.
constexpr int kFirstNodeEntry = 64;
constexpr int32_t kMafiaTextureSide = 16;

// The room: a wall wider and taller than the camera sees at its distance,
// the figures standing in a row before it.
constexpr float kWallZ = -80.0f;
// From the eye at z 220 the wall is about 300 away, where the view reaches 300 * 0.577 = 173 to
// each side, well inside 400.
constexpr float kWallHalfWidth = 400.0f;
constexpr float kWallHeight = 400.0f;
// The eye looks at height 40 above the origin, so its direction is (0, -20, -220), slightly
// downwards. These values also set where wall and floor meet on screen: that edge lies about 304
// ahead of the eye and 33 below its axis, 0.107 / 0.433 = 0.247 of the half height under the
// middle, or row 384 + 95 = 479 of 768.
constexpr float kEyeY = 60.0f, kEyeZ = 220.0f, kLookY = 40.0f;
constexpr float kMafiaTan30 = 0.57735027f;
constexpr float kFarClip = 1000.0f, kNearClip = 1.0f;

RwCamera* FrameTheRoom(RwCamera* camera, void*) {
    // Half the view's width and height at distance 1: 30 degrees to each side, and three quarters
    // of that extent vertically for a 4:3 screen.
    const RwVec2 window{kMafiaTan30, kMafiaTan30 * 0.75f};
    RwCamera_SetViewWindow(camera, &window);
    RwCamera_SetFarClip(camera, kFarClip);
    RwCamera_SetNearClip(camera, kNearClip);
    return camera;
}

RpClump* BuildRoomCamera() {
    RpClump* clump =
        mkdata::BuildClump({"Camera01",
                            {{"Camera01", 0.0f, kEyeY, kEyeZ, "", {0.0f, kLookY - kEyeY, -kEyeZ}}},
                            {},
                            {"Camera01"}});
    // The view window and clip planes are set here because the spec given to BuildClump carries
    // only the camera's name and frame.
    if (clump) RpClump_ForAllCameras(clump, FrameTheRoom, nullptr);
    return clump;
}

// One place in the middle and two set 60 to either side and 20 further back. All face +z, towards
// the camera, and stand before the wall at z -80.
RpClump* BuildMafiaLocators() {
    const RwVec3 front{0.0f, 0.0f, 1.0f};
    return mkdata::BuildClump({"locators",
                               {{"locator_thedon", 0.0f, 0.0f, -20.0f, "", front},
                                {"locator_geezer00", -60.0f, 0.0f, -40.0f, "", front},
                                {"locator_geezer01", 60.0f, 0.0f, -40.0f, "", front}},
                               {},
                               {}});
}

// The back wall and the floor, unlit in their colours.
RpClump* BuildScenery() {
    RpClump* clump = mkdata::BuildClump({"", {}, {}, {}});
    if (!clump) return nullptr;
    // Corners in turn round each face, its front towards the camera.
    const mkdata::Face wall = {
        RwVec3{-kWallHalfWidth, 0.0f, kWallZ}, RwVec3{-kWallHalfWidth, kWallHeight, kWallZ},
        RwVec3{kWallHalfWidth, kWallHeight, kWallZ}, RwVec3{kWallHalfWidth, 0.0f, kWallZ}};
    // The floor runs from below the eye to the wall's foot and shares that edge with it, so no gap
    // shows between them.
    const mkdata::Face floor = {
        RwVec3{-kWallHalfWidth, 0.0f, kEyeZ}, RwVec3{-kWallHalfWidth, 0.0f, kWallZ},
        RwVec3{kWallHalfWidth, 0.0f, kWallZ}, RwVec3{kWallHalfWidth, 0.0f, kEyeZ}};
    const bool built = mkdata::AddQuadAtomic(clump, {"room_wall",
                                                     0,
                                                     0,
                                                     0,
                                                     {},
                                                     "mat_room_wall",
                                                     nullptr,
                                                     nullptr,
                                                     nullptr,
                                                     {wall},
                                                     kMkdataMafiaWallRgba}) &&
                       mkdata::AddQuadAtomic(clump, {"room_floor",
                                                     0,
                                                     0,
                                                     0,
                                                     {},
                                                     "mat_room_floor",
                                                     nullptr,
                                                     nullptr,
                                                     nullptr,
                                                     {floor},
                                                     kMkdataMafiaFloorRgba});
    // On success the caller gets the clump; if either quad fails, the half-built clump is
    // destroyed here and null tells the caller.
    if (built) return clump;
    RpClump_Destroy(clump);
    return nullptr;
}

// The light hangs at height 150 and points equally down and back, so its axis meets the floor at z
// 100 - 150 = -50, just behind the figures and before the wall.
RpClump* BuildSpot() {
    return mkdata::BuildClump({"Dynamic_spot",
                               {{"Dynamic_spot", 0.0f, 150.0f, 100.0f, "", {0.0f, -1.0f, -1.0f}}},
                               {"Dynamic_spot"},
                               {}});
}

// A group of one clump.
void AddGroup(std::vector<SceneWriter>& writers, const char* name, RpClump* (*build)()) {
    // Start, clump and end must stay in this order, since the writers are run as a sequence.
    writers.push_back(mkdata::GroupStart(name));
    writers.push_back(mkdata::BuiltClump(build));
    writers.push_back(mkdata::GroupEnd());
}

// The Don: the shop characters' figure in a suit of its own colour.
bool WriteDon(const fs::path& root) {
    const std::vector<mkdata::TextureSpec> textures = {{"tex_ma01", 0x181828FFu}};
    // The model's own texture is a single pixel, with the name and colour of the larger picture
    // written at the end.
    RwTex* body = mkdata::BuildTexture(textures[0].name.c_str(), 1, 1, textures[0].rgba, false);
    const std::string model = "chr_ma01_don";
    std::vector<SceneWriter> writers = {mkdata::Textures(textures, kMafiaTextureSide)};
    // Adds the figure's clump and a group for each animation, named by prefix and animation, such
    // as "anm_ma01_idle01". They follow the textures in the file.
    for (const SceneWriter& w :
         mkdata::MannequinGroup({model, model, body, "anm_ma01_", mkdata::MannequinAnims(), ""}))
        writers.push_back(w);
    const fs::path path = root / kMkdataDonFile;
    // Only the file name goes through MakeSceneFileName; the folder is kept as it is.
    const bool written = mkdata::WriteSceneFile(
        (path.parent_path() / RWSfile::MakeSceneFileName(path.filename().string())).string(),
        writers);
    // The figure is built while the scene file is being written and its spec holds just a pointer
    // to this texture, so the release has to wait until then.
    if (body) RwTex_Release(body);
    return written && mkdata::WriteTexturePictures((root / "Customers/Textures").string(), textures,
                                                   kMafiaTextureSide);
}

// The topic menu as large as the room shows it, each topic's name painted
// where its button lies.
bool WriteTopicMenu(const fs::path& gui) {
    // The ground is filled first, as the captions are drawn over it. Topic i takes word i and box
    // i, so kMafiaTopics must not exceed the number of words.
    Picture menu = Mkdata_SolidPicture(kMafiaMenuWidth, kMafiaMenuHeight, kMkdataMafiaMenuRgba);
    for (int topic = 0; topic < kMafiaTopics; ++topic)
        if (!Mkdata_DrawCaption(menu, Mkdata_MafiaTopicBox(topic), kMkdataMafiaTopicWords[topic]))
            return false;
    return Mkdata_WritePng((gui / "tex_mafia_menu.png").string(), menu);
}

bool WritePictures(const fs::path& root) {
    std::vector<mkdata::TextureSpec> pictures;
    for (int i = 0; i < 8; ++i) pictures.push_back({kPieceNames[i], kMkdataMafiaPieceRgba[i]});
    pictures.push_back({"tex_mafia_menu_hilight", 0xF0D080FFu});
    pictures.push_back({"tex_mafia_menu_closeHilight", 0xF08080FFu});
    return mkdata::WriteTexturePictures((root / kGui).string(), pictures, kMkdataMafiaPieceSide) &&
           WriteTopicMenu(root / kGui);
}

// The file holds just the names of the texts, one "node" element each. The words themselves come
// from Mkdata_MafiaRoomTexts under the same names, so both sides call Mkdata_MafiaNodeName.
bool WriteTextsFile(const fs::path& root) {
    std::vector<XmlElement> nodes;
    for (int i = 0; i < kMkdataMafiaNodes; ++i)
        nodes.push_back({"node", {{"text", Mkdata_MafiaNodeName(i)}}});
    return Mkdata_WriteXmlElements((root / kMkdataMafiaTextsFile).string(), "mafia", nodes);
}

bool WriteSounds(const fs::path& root) {
    const fs::path sound = root / "Sound";
    for (int i = 1; i <= 5; ++i) {
        // The last value runs from 500 for money1 to 900 for money5, so the five sounds can be
        // told apart.
        const MkdataTone tone{22050, 1, 16, 0.3f, 400.0f + 100.0f * float(i)};
        if (!Mkdata_WriteFile(
                (sound / ("money noises/money" + std::to_string(i) + ".wav")).string(),
                Mkdata_WaveBytes(tone)))
            return false;
    }
    const MkdataToneFile music[] = {
        {"Music/Druvo/Mini Games/Mafia Heist", {22050, 2, 16, 3.0f, 147.0f}}};
    return Mkdata_WriteToneTracks(sound.string(), music);
}

// The Don's line in each state the room shows.
constexpr const char* kMafiaNodeTexts[kMkdataMafiaNodes] = {
    "Sit down. What can the family do for you?",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "Money? I lend to friends. Friends pay back, every week.",
    "A shop can have accidents. For a small sum, nothing happens to yours.",
    "Give your customers a little something. They will remember you.",
    "My niece needs work. She is very good with customers.",
    "The other stores in this town could have a bad month. All of them.",
    "Respect is shown with a gift. How much do you respect me?",
    "One store bothers you? Tell me which.",
    "I have people who do things. Who do you want to talk to?",
    "It is done. The money is yours.",
    "Nobody will touch your shops now.",
    "The give-aways are on their way.",
    "She starts tomorrow. Treat her well.",
    "Consider it arranged.",
    "Your respect is noted.",
    "That store will have trouble.",
    "",
    "You do not have the money. Come back when you do.",
    "That is already taken care of.",
    "You still owe me from the last loan.",
    "She already works for you.",
    "",
};

}  // namespace

// The topics form one column: only y changes from one to the next. The index is not checked and
// must be from 0 to kMafiaTopics - 1.
CaptionBox Mkdata_MafiaTopicBox(int topic) {
    return {kMafiaTopicX, kMafiaTopicY[topic], kMafiaTopicWidth, kMafiaTopicHeight};
}

std::string Mkdata_MafiaNodeName(int index) {
    // Room for any int: 9 letters, up to 11 characters of number, 3 letters and the closing zero
    // make 24.
    char name[24];
    std::snprintf(name, sizeof name, "MafiaNode%02dXml", index);
    return name;
}

std::vector<std::string> Mkdata_MafiaRoomTexts() {
    std::vector<std::string> lines;
    for (int i = 0; i < kMkdataMafiaNodes; ++i) {
        // A state without a line gets "..." so that its entry still has a text after the name.
        const std::string text = *kMafiaNodeTexts[i] ? kMafiaNodeTexts[i] : "...";
        lines.push_back(std::to_string(kNodeGroup) + " " + std::to_string(kFirstNodeEntry + i) +
                        " " + Mkdata_MafiaNodeName(i) + " " + text);
    }
    // The group is written out in these lines, so a change of kNodeGroup must be made here too.
    // The %s and %d are placeholders and have to stay in the texts.
    const std::vector<std::string> numbered = {
        "37 0 DonLoanSmall Borrow $15,000",
        "37 1 DonLoanLarge Borrow $30,000",
        "37 2 DonTributeSmall Pay $1,000",
        "37 3 DonTributeLarge Pay $5,000",
        "37 4 DonHitRival Trouble for %s, ",
        "37 5 DonContactTony Talk to Tony",
        "37 6 DonContactJimmy Talk to Jimmy",
        "37 7 DonContactLillie Talk to Lillie",
        "37 8 DonContractPrice It will cost you $%d.",
        "37 9 DonTributeRefused You cannot afford that gift.",
        "37 10 DonGiveAwaysRefused Enough give-aways. Do not be greedy.",
        "37 11 DonLoanRefused I do not know you well enough for that much.",
    };
    lines.insert(lines.end(), numbered.begin(), numbered.end());
    return lines;
}

bool Mkdata_WriteMafiaRoomScene(const std::string& dir, const MkdataMafiaRoomPieces& pieces) {
    // Held until the function returns, because the writers build their clumps and world while the
    // file is written.
    const mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    // The upper corner comes first. The box reaches 10 past the floor below and past the wall
    // behind, to y -10 and z -90, so these flat faces lie inside it and not on its sides.
    const RwBounds3 box{{kWallHalfWidth, kWallHeight, kEyeZ + 10.0f},
                        {-kWallHalfWidth, -10.0f, kWallZ - 10.0f}};
    std::vector<SceneWriter> writers;
    if (pieces.world)
        writers.push_back([&box](RwByteStream* s) {
            RpClump* scenery = BuildScenery();
            return scenery && mkdata::WriteWorld(box, scenery, s);
        });
    if (pieces.camera) AddGroup(writers, "Camera01", BuildRoomCamera);
    if (pieces.spot) AddGroup(writers, "Dynamic_spot", BuildSpot);
    if (pieces.locators) AddGroup(writers, "locators", BuildMafiaLocators);
    const fs::path path = fs::path(dir) / kMkdataMafiaRoomFile;
    return mkdata::WriteSceneFile(
        (path.parent_path() / RWSfile::MakeSceneFileName(path.filename().string())).string(),
        writers);
}

bool Mkdata_WriteMafiaRoom(const std::string& dir) {
    const fs::path root(dir);
    // Empty braces leave every piece of the scene switched on. WriteDon starts no engine of its
    // own, so the caller's must be running for the whole call.
    return Mkdata_WriteMafiaRoomScene(dir, {}) && WriteDon(root) && WritePictures(root) &&
           WriteTextsFile(root) && WriteSounds(root);
}
