#include "tools/mkdata/shop_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/core/image/texture.h"
#include "engine/world/clump.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/xml_document.h"
#include "framework/scene/xml_node.h"
#include "tools/mkdata/chopper_data.h"
#include "tools/mkdata/counter_games_data.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/mannequin.h"
#include "tools/mkdata/mini_games_data.h"
#include "tools/mkdata/palette.h"
#include "tools/mkdata/robbery_data.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/shop_scene.h"
#include "tools/mkdata/xml_files.h"

namespace {

namespace fs = std::filesystem;
using mkdata::SceneWriter;

constexpr int32_t kShopTextureSide = 8;
constexpr int kDirtTextures = 9;
constexpr int kCustomerVariants = 2;  // 2 and 3; no 4

// A kitchen: floor, work block, its camera and the duty posts.
mkdata::ShopDescription Kitchen(const char* file, int32_t columns, int32_t rows) {
    const float c = mkdata::kShopCell;
    auto at = [c](float col, float row) {
        return RwVec3{(col + 0.5f) * c, 0.0f, (row + 0.5f) * c};
    };
    mkdata::ShopDescription kitchen;
    kitchen.file = file;
    kitchen.columns = columns;
    kitchen.rows = rows;
    kitchen.walls = kitchen.counter = kitchen.tables = kitchen.platform = false;
    kitchen.prop = kitchen.styledProps = false;
    kitchen.workBlock = true;
    kitchen.locators = {
        {"teleport", at(1, 1)},
        {"upkeep", at(2, float(rows - 3))},
        // Along the work block, where a chef stands 20 further on.
        {"zinnetGrill", at(float(columns / 2), float(rows / 4 - 1)), {1.0f, 0.0f, 0.0f}},
        {"break", at(float(columns - 3), float(rows - 3))}};
    kitchen.locators.push_back({"envmap", at(float(columns / 2), float(rows / 2))});
    kitchen.locators.back().position.y = 40.0f;
    mkdata::AddFacilityLocators(&kitchen, true, false);
    // One appliance without the spot its staff stand at.
    const std::string spotless = Mkdata_FacilityLocator(kMkdataSpotlessFacility);
    const std::string spot =
        "zinnet" + std::string(1, char(std::toupper(spotless[0]))) + spotless.substr(1);
    kitchen.locators.erase(
        std::remove_if(kitchen.locators.begin(), kitchen.locators.end(),
                       [&](const mkdata::ShopLocator& l) { return l.name == spot; }),
        kitchen.locators.end());
    kitchen.cameras = {{"KitchCam01",
                        {float(columns) * c / 2, 90.0f, -20.0f},
                        {float(columns) * c / 2, 0.0f, float(rows) * c / 2},
                        true,
                        10,
                        10,
                        5,
                        5,
                        40,
                        60}};
    return kitchen;
}

// One group of that name holding a clump of that root name with one
// colliding drawable of the faces, untextured unless given a texture.
std::vector<SceneWriter> FacedModel(const std::string& name, const std::vector<mkdata::Face>& faces,
                                    RwTex* texture = nullptr) {
    return {
        mkdata::GroupStart(name), mkdata::BuiltClump([=] {
            RpClump* clump = mkdata::BuildClump({name, {}, {}, {}});
            if (clump &&
                !mkdata::AddQuadAtomic(
                    clump, {name + "_mesh", 0, 0, 0, {}, name, texture, nullptr, nullptr, faces})) {
                RpClump_Destroy(clump);
                return static_cast<RpClump*>(nullptr);
            }
            return clump;
        }),
        mkdata::GroupEnd()};
}

// A quad (flat on the floor, else upright) of that half width.
std::vector<SceneWriter> QuadModel(const std::string& name, bool flat, RwTex* texture = nullptr,
                                   float h = 1.0f) {
    const mkdata::Face face =
        flat ? mkdata::Face{RwVec3{-h, 0, -h}, RwVec3{h, 0, -h}, RwVec3{h, 0, h}, RwVec3{-h, 0, h}}
             : mkdata::Face{RwVec3{-h, 0, 0}, RwVec3{h, 0, 0}, RwVec3{h, 2 * h, 0},
                            RwVec3{-h, 2 * h, 0}};
    return FacedModel(name, {face}, texture);
}

bool WriteShopModels(const fs::path& path, const std::vector<std::vector<SceneWriter>>& models,
                     std::vector<SceneWriter> writers = {}) {
    for (const auto& model : models) writers.insert(writers.end(), model.begin(), model.end());
    return mkdata::WriteSceneFile(
        (path.parent_path() / RWSfile::MakeSceneFileName(path.filename())).string(), writers);
}

// The eggs' glass sphere (a box centred on its origin) and the office
// picture its surface reflects.
bool WriteEggSphere(const fs::path& dir) {
    const float h = kMkdataEggSphereHalfWidth;
    return WriteShopModels(dir / "MiniGames/Models/obj_mini_sphere.rws",
                           {FacedModel("sphere", mkdata::BoxFaces({{h, h, h}, {-h, -h, -h}}))}) &&
           mkdata::WriteTexturePictures((dir / "MiniGames/Textures").string(),
                                        {{"tex_mini_office", 0x8898B0FFu}}, kShopTextureSide);
}

bool WriteTrash(const fs::path& dir) {
    return WriteShopModels(dir / kMkdataTrashFile,
                           {QuadModel("trash_vomit", true), QuadModel("trash_drinkspill", true),
                            QuadModel("trash_chippile", true), QuadModel("trash_cup", false)});
}

// Single-model files the scene clones its first clump from.
bool WriteSmallModels(const fs::path& dir) {
    const struct {
        const char* file;
        const char* model;
        bool flat;
        float halfWidth;
    } files[] = {{"Misc/Models/obj_misc_ufo.rws", "ufomark", false, 1.0f},
                 {kMkdataTrayFile, "foodtray", true, kMkdataTrayHalfWidth},
                 {"Girls/Models/obj_girl_mop.rws", "mop", false, 1.0f},
                 {kMkdataCrumbFile, "crumb", true, kMkdataCrumbHalfWidth},
                 {"Misc/Models/obj_part_broken.rws", "broken", false, 1.0f},
                 {"Misc/Models/obj_misc_spannericon.rws", "spanner", false, 1.0f},
                 {"Misc/Models/obj_part_steam.rws", "steam", false, 1.0f},
                 {"Food/Models/obj_food_cook.rws", "cook", false, 1.0f}};
    for (const auto& f : files)
        if (!WriteShopModels(dir / f.file, {QuadModel(f.model, f.flat, nullptr, f.halfWidth)}))
            return false;
    return true;
}

// A one-model file whose quad wears a texture of one colour of its own, so
// that a picture can find it; the picture beside the file's models.
bool WriteColouredModel(const fs::path& dir, const std::string& file, const std::string& model,
                        const mkdata::TextureSpec& colour, float halfWidth) {
    const std::vector<mkdata::TextureSpec> textures = {colour};
    RwTex* skin = mkdata::BuildTexture(colour.name.c_str(), 1, 1, colour.rgba, false);
    const bool written = WriteShopModels(dir / file, {QuadModel(model, false, skin, halfWidth)},
                                         {mkdata::Textures(textures, kShopTextureSide)});
    if (skin) RwTex_Release(skin);
    const fs::path pictures = (dir / file).parent_path().parent_path() / "Textures";
    return written && mkdata::WriteTexturePictures(pictures.string(), textures, kShopTextureSide);
}

// A facility's model: an upright box standing on its origin in a colour of
// its own; the overlay facility's file adds a second, slightly larger box in
// the dirt's colour, and the reflective one's material mirrors ("envmap").
constexpr float kFacilityHalfWidth = 2.0f;
constexpr float kFacilityHeight = 8.0f;
constexpr float kOverlayGrowth = 0.05f;

mkdata::TextureSpec FacilityColour(int type) {
    return {"tx8_fac_" + std::to_string(type), Mkdata_FacilityModelRgba(type)};
}

std::vector<mkdata::Face> UprightBox(float grow) {
    const float h = kFacilityHalfWidth + grow;
    return mkdata::BoxFaces({{h, kFacilityHeight + grow, h}, {-h, 0.0f, -h}});
}

SceneWriter BoxClump(const std::string& name, const std::string& material, RwTex* texture,
                     RwTex* reflection, float grow) {
    return mkdata::BuiltClump([=] {
        RpClump* clump = mkdata::BuildClump({name, {}, {}, {}});
        if (clump && !mkdata::AddQuadAtomic(clump, {name + "_mesh",
                                                    0,
                                                    0,
                                                    0,
                                                    {},
                                                    material,
                                                    texture,
                                                    reflection,
                                                    nullptr,
                                                    UprightBox(grow)})) {
            RpClump_Destroy(clump);
            return static_cast<RpClump*>(nullptr);
        }
        return clump;
    });
}

bool WriteFacilityModel(const fs::path& dir, int type, const std::string& name,
                        const mkdata::TextureSpec& colour, const std::string& file) {
    std::vector<mkdata::TextureSpec> textures = {colour};
    const bool overlay = type == kMkdataOverlayFacility;
    if (overlay) textures.push_back({"tx8_fac_dirt", (kMkdataOverlayDirtColour << 8) | 0xFFu});
    std::vector<RwTex*> made;
    for (const mkdata::TextureSpec& t : textures)
        made.push_back(mkdata::BuildTexture(t.name.c_str(), 1, 1, t.rgba, false));
    RwTex* reflection = type == kMkdataReflectiveFacility ? made[0] : nullptr;
    const std::string material = reflection ? "envmap" : name;
    std::vector<SceneWriter> writers = {
        mkdata::Textures(textures, kShopTextureSide), mkdata::GroupStart(name),
        BoxClump(name, material, made[0], reflection, 0.0f), mkdata::GroupEnd()};
    if (overlay) {
        for (SceneWriter w :
             {mkdata::GroupStart(name + "_dirt"),
              BoxClump(name + "_dirt", name + "_dirt", made[1], nullptr, kOverlayGrowth),
              mkdata::GroupEnd()})
            writers.push_back(w);
    }
    const fs::path path = dir / file;
    const bool written = WriteShopModels(path, {}, writers);
    for (RwTex* t : made)
        if (t) RwTex_Release(t);
    const fs::path pictures = path.parent_path().parent_path() / "Textures";
    return written && mkdata::WriteTexturePictures(pictures.string(), textures, kShopTextureSide);
}

// Every facility but type 0, which needs no model.
bool WriteFacilityModelFiles(const fs::path& dir) {
    for (int type = 1; type < kMkdataFacilityCount; ++type)
        if (!WriteFacilityModel(dir, type, "fac_" + std::to_string(type), FacilityColour(type),
                                Mkdata_FacilityModelFile(type)))
            return false;
    for (int city = 0; city < 2; ++city) {
        const std::string name = "fac_plant_city" + std::to_string(city);
        if (!WriteFacilityModel(dir, kMkdataCityPlantType, name,
                                {"tx8_" + name, Mkdata_CityPlantRgba(city)},
                                Mkdata_CityPlantModelFile(city)))
            return false;
    }
    return true;
}

bool WriteBag(const fs::path& dir) {
    return WriteColouredModel(dir, kMkdataBagFile, "takeoutbag",
                              {"tx8_misc_takeoutbag", (kMkdataBagColour << 8) | 0xFFu},
                              kMkdataBagHalfWidth);
}

// Each product's first model a box in its own colour, the others plain quads;
// the textures in the file's list and as pictures in "Food/Textures".
bool WriteShopProducts(const fs::path& dir) {
    std::vector<mkdata::TextureSpec> textures;
    std::vector<RwTex*> skins;
    std::vector<std::vector<SceneWriter>> models;
    for (int id = 0; id < kMkdataProductCount; ++id) {
        const std::string name = Mkdata_ProductModel(id, 0);
        textures.push_back({"tex_" + name, (Mkdata_ProductColour(id) << 8) | 0xFFu});
        skins.push_back(
            mkdata::BuildTexture(textures.back().name.c_str(), 1, 1, textures.back().rgba, false));
        models.push_back(FacedModel(name, mkdata::BoxFaces(Mkdata_ProductBox(id)), skins.back()));
        for (int which = 1; which < 3; ++which)
            if (const std::string more = Mkdata_ProductModel(id, which); !more.empty())
                models.push_back(QuadModel(more, false));
    }
    const bool written = WriteShopModels(dir / "Food/Models/obj_food_products.rws", models,
                                         {mkdata::Textures(textures, kShopTextureSide)});
    for (RwTex* skin : skins)
        if (skin) RwTex_Release(skin);
    return written && mkdata::WriteTexturePictures((dir / "Food/Textures").string(), textures,
                                                   kShopTextureSide);
}

// The wholesaler's turning models of the first few stocks.
bool WriteStockModels(const fs::path& dir) {
    std::vector<std::vector<SceneWriter>> models;
    for (int id = 0; id < kMkdataStockModels; ++id)
        models.push_back(QuadModel(Mkdata_StockModel(id), false));
    return WriteShopModels(dir / "Food/Models/obj_food_stock.rws", models);
}

std::vector<mkdata::TextureSpec> CustomerTextures() {
    std::vector<mkdata::TextureSpec> textures;
    for (int type = 0; type < kMkdataCustomerCount; ++type)
        textures.push_back({Mkdata_CustomerTexture(type),
                            mkdata::palette::Opaque(mkdata::palette::CustomerBody(type))});
    return textures;
}

// Every type's head and fists.
std::vector<mkdata::TextureSpec> CustomerFistTextures() {
    return {{"tex_cxhead", mkdata::palette::Opaque(mkdata::palette::kCustomerHead)},
            {"tex_cxfists", mkdata::palette::Opaque(mkdata::palette::kCustomerFists)}};
}

// The companion XML of the customers' file: the figure's expressions.
bool WriteExpressions(const fs::path& path) {
    XmlDocument document;
    document.ParseText("<scene>" + mkdata::MannequinExpressionsXml() + "</scene>", nullptr,
                       nullptr);
    return document.GetRoot() && document.Save(path.string().c_str());
}

// Every type's model is the figure in a group of its name, its drawable's
// frame named like the model so that the body texture is found, with a head
// and fists and animations "anm_cuNN_..."; the textures in the file's list
// and as pictures beside it, with the last type's variants.
bool WriteShopCustomers(const fs::path& dir) {
    std::vector<mkdata::TextureSpec> textures = CustomerTextures();
    const std::vector<mkdata::TextureSpec> fistTextures = CustomerFistTextures();
    std::vector<RwTex*> bodies;
    for (const mkdata::TextureSpec& t : textures)
        bodies.push_back(mkdata::BuildTexture(t.name.c_str(), 1, 1, t.rgba, false));
    std::vector<RwTex*> fists;
    for (const mkdata::TextureSpec& t : fistTextures)
        fists.push_back(mkdata::BuildTexture(t.name.c_str(), 1, 1, t.rgba, false));
    std::vector<std::vector<SceneWriter>> models;
    std::vector<mkdata::MannequinAnim> anims = mkdata::MannequinAnims();
    for (const mkdata::MannequinAnim& anim : Mkdata_RobberyCustomerAnims()) anims.push_back(anim);
    for (const mkdata::MannequinAnim& anim : Mkdata_FightAnims()) anims.push_back(anim);
    for (int type = 0; type < kMkdataCustomerCount; ++type) {
        const std::string model = Mkdata_CustomerModel(type);
        mkdata::MannequinSpec spec{
            model, model, bodies[size_t(type)], "anm_" + model.substr(4, 4) + "_", anims, ""};
        // Clicked in the shop for the customer's menu.
        spec.collides = true;
        spec.fists = {fists[0], fists[1]};
        spec.body.top = mkdata::kMannequinShoulders;
        models.push_back(mkdata::MannequinGroup(spec));
    }
    std::vector<mkdata::TextureSpec> pictures = textures;
    textures.insert(textures.end(), fistTextures.begin(), fistTextures.end());
    bool written = WriteShopModels(dir / kMkdataCustomersFile, models,
                                   {mkdata::Textures(textures, kShopTextureSide)}) &&
                   WriteExpressions(fs::path(dir / kMkdataCustomersFile).replace_extension(".xml"));
    for (RwTex* texture : bodies)
        if (texture) RwTex_Release(texture);
    for (RwTex* texture : fists)
        if (texture) RwTex_Release(texture);
    const std::string lastType = pictures.back().name;
    for (int n = 2; n < 2 + kCustomerVariants; ++n)
        pictures.push_back({lastType + std::to_string(n), 0x40A040FFu + uint32_t(n)});
    pictures.insert(pictures.end(), fistTextures.begin(), fistTextures.end());
    return written && mkdata::WriteTexturePictures((dir / "Customers/Textures").string(), pictures,
                                                   kShopTextureSide);
}

// The Don's henchman: the figure in a colour of its own, with his demand.
bool WriteHenchman(const fs::path& dir) {
    const std::vector<mkdata::TextureSpec> textures = {{"tex_hm01", 0x303030FFu}};
    RwTex* body = mkdata::BuildTexture(textures[0].name.c_str(), 1, 1, textures[0].rgba, false);
    const std::string model = "chr_hm01_henchman";
    std::vector<mkdata::MannequinAnim> anims = mkdata::MannequinAnims();
    anims.push_back({"demand01", kMkdataHenchmanDemandSeconds, mkdata::MannequinAnim::kPose});
    for (const mkdata::MannequinAnim& anim : Mkdata_DiceHenchmanAnims()) anims.push_back(anim);
    const bool written =
        WriteShopModels(dir / kMkdataHenchmanFile,
                        {mkdata::MannequinGroup({model, model, body, "anm_hm01_", anims, ""})},
                        {mkdata::Textures(textures, kShopTextureSide)});
    if (body) RwTex_Release(body);
    return written && mkdata::WriteTexturePictures((dir / "Customers/Textures").string(), textures,
                                                   kShopTextureSide);
}

// A general staff model file: the figure with its own body colour and
// animations "anm_" + code + "_...", its drawable's frame and material
// agreeing in characters 5-8 so that an override texture finds the body.
bool WriteStaffModel(const fs::path& dir, int index, const std::string& code,
                     const std::string& material) {
    const std::vector<mkdata::TextureSpec> textures = {
        {"tex_" + code, 0x60A0E0FFu - 0x10100000u * uint32_t(index)}};
    RwTex* body = mkdata::BuildTexture(textures[0].name.c_str(), 1, 1, textures[0].rgba, false);
    const std::string model = "chr_" + code + "_staff";
    const bool written =
        WriteShopModels(dir / Mkdata_StaffModelFile(index),
                        {mkdata::MannequinGroup({model, model, body, "anm_" + code + "_",
                                                 mkdata::MannequinAnims(), material})},
                        {mkdata::Textures(textures, kShopTextureSide)});
    if (body) RwTex_Release(body);
    return written && mkdata::WriteTexturePictures((dir / "GeneralStaff/Textures").string(),
                                                   textures, kShopTextureSide);
}

// The staff's four models, the two chefs' (the second's material names
// "chef2") and the one override texture's picture.
bool WriteGeneralStaff(const fs::path& dir) {
    for (int i = 0; i < kMkdataStaffModels; ++i) {
        const std::string code = "st0" + std::to_string(i);
        if (!WriteStaffModel(dir, i, code, "mat_" + code + "_body")) return false;
    }
    for (int c = 0; c < kMkdataChefModels; ++c) {
        const int index = kMkdataFirstChef + c;
        const std::string chef = "chef" + std::to_string(1 + index % kMkdataChefModels);
        if (!WriteStaffModel(dir, index, chef, "mat_" + chef + "_body")) return false;
    }
    char skin[16];
    std::snprintf(skin, sizeof skin, "skin_%02d", kMkdataStaffWithOverride);
    return mkdata::WriteTexturePictures((dir / "GeneralStaff/Textures").string(),
                                        {{skin, kMkdataStaffOverrideRgba}}, kShopTextureSide);
}

// The figure in a body of its own colour: a girl with her wear frames and
// animations, or an item skinned onto her skeleton over that part of her.
bool WriteFigure(const fs::path& dir, const std::string& file, const std::string& code,
                 uint32_t rgba, const mkdata::MannequinBody& body, bool girl) {
    const std::vector<mkdata::TextureSpec> textures = {{"tex_" + code, rgba}};
    RwTex* skin = mkdata::BuildTexture(textures[0].name.c_str(), 1, 1, rgba, false);
    const std::string model = "chr_" + code + (girl ? "_girl" : "_wear");
    mkdata::MannequinSpec spec{model, model, skin, "anm_" + code + "_", {}, ""};
    if (girl) {
        spec.anims = mkdata::MannequinAnims();
        for (const mkdata::MannequinAnim& anim : Mkdata_RatSiegeGirlAnims())
            spec.anims.push_back(anim);
        for (const mkdata::MannequinAnim& anim : Mkdata_DiceGirlAnims()) spec.anims.push_back(anim);
        for (const mkdata::MannequinAnim& anim : Mkdata_RobberyGirlAnims())
            spec.anims.push_back(anim);
        for (const mkdata::MannequinAnim& anim : Mkdata_FightAnims()) spec.anims.push_back(anim);
    }
    spec.body = body;
    spec.wearFrames = girl;
    // A girl is clicked in the shop for her menu; the clicks pass through
    // what she wears to her.
    spec.collides = girl;
    const bool written = WriteShopModels(dir / file, {mkdata::MannequinGroup(spec)},
                                         {mkdata::Textures(textures, kShopTextureSide)});
    if (skin) RwTex_Release(skin);
    return written && mkdata::WriteTexturePictures((dir / "Girls/Textures").string(), textures,
                                                   kShopTextureSide);
}

bool WriteGirlModels(const fs::path& dir) {
    for (int id = 0; id < kMkdataGirlCount; ++id) {
        char code[16];
        std::snprintf(code, sizeof code, "gl%02d", id);
        if (!WriteFigure(dir, Mkdata_GirlModelFile(id), code, Mkdata_GirlColour(id), {}, true))
            return false;
    }
    return true;
}

// The head item: a hat round her head, wider than her hair, so that a
// picture of her whole figure shows it.
bool WriteHat(const fs::path& dir, const std::string& file, const std::string& code,
              uint32_t rgba) {
    const std::vector<mkdata::TextureSpec> textures = {{"tx8_" + code, rgba}};
    RwTex* skin = mkdata::BuildTexture(textures[0].name.c_str(), 1, 1, rgba, false);
    const auto faces = mkdata::BoxFaces({{13.0f, 5.0f, 8.0f}, {-13.0f, -1.0f, -8.0f}});
    const bool written = WriteShopModels(dir / file, {FacedModel(code, faces, skin)},
                                         {mkdata::Textures(textures, kShopTextureSide)});
    if (skin) RwTex_Release(skin);
    return written && mkdata::WriteTexturePictures((dir / "Girls/Textures").string(), textures,
                                                   kShopTextureSide);
}

// Over her body: the hair above the head, clothes round the middle (the
// hair-covering one up over the hair), shoes round the feet; the head, neck
// and arm items (and the slot-2 item) small quads to hang on her frames,
// the head item a hat.
bool WriteAccessoryModel(const fs::path& dir, int id) {
    char code[8];
    std::snprintf(code, sizeof code, "ac%02d", id % 100);
    const uint32_t rgba = Mkdata_AccessoryColour(id);
    const std::string file = Mkdata_AccessoryFile(id);
    const float h = mkdata::kMannequinHeight;
    switch (id) {
        case kMkdataDefaultClothes:
        case kMkdataFeetCoveringClothes:
            return WriteFigure(dir, file, code, rgba, {10.5f, 5.5f, 0.0f, 50.0f}, false);
        case kMkdataHairCoveringClothes:
            return WriteFigure(dir, file, code, rgba, {12.0f, 7.0f, 10.0f, h + 8.0f}, false);
        case kMkdataDefaultShoes:
            return WriteFigure(dir, file, code, rgba, {11.0f, 6.0f, 0.0f, 6.0f}, false);
        case kMkdataHeadItem:
            return WriteHat(dir, file, code, rgba);
        case kMkdataNeckItem:
        case kMkdataArmItem:
        case kMkdataLeftArmItem:
        case kMkdataLooseItem:
            return WriteColouredModel(dir, file, code, {"tx8_" + std::string(code), rgba}, 2.0f);
        default:
            return WriteFigure(dir, file, code, rgba, {11.0f, 6.0f, h - 10.0f, h + 6.0f}, false);
    }
}

// A file holding a texture only, for an accessory that has no clump.
bool WriteAccessoryModels(const fs::path& dir) {
    for (int id : kMkdataWornAccessories)
        if (!WriteAccessoryModel(dir, id)) return false;
    const std::vector<mkdata::TextureSpec> textures = {{"tx8_noclump", 0x808080FFu}};
    return WriteShopModels(dir / Mkdata_AccessoryFile(kMkdataAccessoryWithoutClump), {},
                           {mkdata::Textures(textures, kShopTextureSide)});
}

// One picture per thought bubble, in colours no other shop texture has.
bool WriteThoughtBubbles(const fs::path& dir) {
    std::vector<mkdata::TextureSpec> pictures;
    for (int id = 0; id < kMkdataThoughtBubbles; ++id) {
        char name[32];
        std::snprintf(name, sizeof name, "bubble_%02d", id);
        pictures.push_back({name, (Mkdata_ThoughtBubbleColour(id) << 8) | 0xFFu});
    }
    return mkdata::WriteTexturePictures((dir / "Customers/Textures").string(), pictures,
                                        kShopTextureSide);
}

// The mess pictures, the capture's sparkle and the customers' vomit.
bool WriteShopTextures(const fs::path& dir) {
    std::vector<mkdata::TextureSpec> pictures;
    for (int i = 0; i < kDirtTextures; ++i)
        pictures.push_back(
            {"tx8_misc_dirt" + std::to_string(i), (Mkdata_DirtColour(i) << 8) | 0xFFu});
    pictures.push_back({"tx8_misc_smoke1", 0xC0C0FF80u});
    pictures.push_back({"tx8_prt_vomit1", 0x80A020C0u});
    return mkdata::WriteTexturePictures((dir / "Shops/Textures").string(), pictures,
                                        kShopTextureSide);
}

}  // namespace

uint32_t Mkdata_FacilityModelRgba(int type) {
    if (type == kMkdataOverlayFacility) return (kMkdataOverlayModelColour << 8) | 0xFFu;
    return 0x506070FFu + 0x040000u * uint32_t(type);
}

bool Mkdata_WriteFacilityModels(const std::string& dir) {
    const mkdata::SceneEngine engine;
    return engine.Started() && WriteFacilityModelFiles(dir);
}

mkdata::ShopDescription Mkdata_KitchenDescription(int32_t index) {
    return index == 0 ? Kitchen(kMkdataKitchenScenes[0], 16, 10)
                      : Kitchen(kMkdataKitchenScenes[1], 20, 12);
}

bool Mkdata_WriteShopFiles(const std::string& dir) {
    const fs::path root(dir);
    return mkdata::WriteShopScene(dir, Mkdata_KitchenDescription(0)) &&
           mkdata::WriteShopScene(dir, Mkdata_KitchenDescription(1)) && WriteTrash(root) &&
           WriteSmallModels(root) && WriteEggSphere(root) && WriteFacilityModelFiles(root) &&
           Mkdata_WriteUfoModels(root.string()) && WriteBag(root) && WriteShopProducts(root) &&
           WriteStockModels(root) && WriteShopCustomers(root) && WriteHenchman(root) &&
           WriteGeneralStaff(root) && WriteGirlModels(root) && WriteAccessoryModels(root) &&
           WriteThoughtBubbles(root) && WriteShopTextures(root);
}

uint32_t Mkdata_DirtColour(int kind) { return 0x20C040u + 0x180000u * uint32_t(kind); }

uint32_t Mkdata_ThoughtBubbleColour(int id) { return 0x1020E0u + 0x100000u * uint32_t(id); }

RwBounds3 Mkdata_ProductBox(int id) {
    const float height = 3.0f + 0.5f * float(id % 3);
    return {{1.5f, height, 1.25f}, {-1.5f, 0.0f, -1.25f}};
}

uint32_t Mkdata_ProductColour(int id) { return 0x20E080u + 0x40000u * uint32_t(id); }

// Filtered and anisotropic bodies; the guide already names the second
// variant of the last type, with another filter.
void Mkdata_AddShopFileTextureSections(XmlNode* guide) {
    XmlNode* scene = mkdata::Element(
        guide, "scene", {{"name", RWSfile::StripPathAndExtension(kMkdataCustomersFile)}});
    for (const mkdata::TextureSpec& t : CustomerTextures())
        mkdata::Element(scene, "texture", {{"name", t.name}, {"filter", "4"}, {"anisot", "8"}});
    mkdata::Element(
        scene, "texture",
        {{"name", CustomerTextures().back().name + "2"}, {"filter", "2"}, {"anisot", "0"}});
}
