/*
 * Writes the scenes and organiser pages under the data folder, and the two XML style guides that
 * tell how textures are filtered and materials drawn. Mkdata_WriteScenes holds one engine for all
 * its writers and stops at the first failure. The style guides are separate calls that start no
 * engine: they build an XML tree from the shop and city names and save it. Sections are named
 * after the scene files, so both sides take those names from the same descriptions.
 */
#include "tools/mkdata/scene_files.h"
#include "tools/mkdata/pda_data.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/plugins/curve.h"
#include "engine/world/clump.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/xml_node.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/city_models.h"
#include "tools/mkdata/city_scene.h"
#include "tools/mkdata/end_of_day_data.h"
#include "tools/mkdata/mafia_room_data.h"
#include "tools/mkdata/menu_data.h"
#include "tools/mkdata/pda_main_page.h"
#include "tools/mkdata/pda_money_pages.h"
#include "tools/mkdata/pda_shop_pages.h"
#include "tools/mkdata/pda_staff_list_pages.h"
#include "tools/mkdata/pda_staff_pages.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/shop_files.h"
#include "tools/mkdata/shop_scene.h"
#include "tools/mkdata/xml_files.h"

namespace {

namespace fs = std::filesystem;
using mkdata::Element;
using mkdata::SaveXml;
using mkdata::SceneWriter;
using mkdata::TextureSpec;

// The shop scenes of levels 1 to 5.
std::vector<std::string> ShopSceneNames() {
    std::vector<std::string> names;
    for (int32_t level = 1; level <= 5; ++level)
        names.push_back(mkdata::ShopDescriptionForLevel(level).file);
    return names;
}

// The section's name is the scene file's without folder and extension.
void AddTextureSection(XmlNode* root, const std::string& file,
                       const std::vector<std::string>& textures) {
    XmlNode* scene = Element(root, "scene", {{"name", RWSfile::StripPathAndExtension(file)}});
    for (const std::string& name : textures) {
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix: "tx8_pane" gets filter 2 and no anisotropy, whereas "my_tx8_pane" gets 4 and
        // 8.
        const bool flat = name.rfind("tx8_", 0) == 0;
        Element(scene, "texture",
                {{"name", name}, {"filter", flat ? "2" : "4"}, {"anisot", flat ? "0" : "8"}});
    }
}

// One "scene" section per file; mipmapped, anisotropic filtering for all but
// the glass and water, which stay linear without levels.
bool WriteTextureStyleGuideSections(const fs::path& dir) {
    auto* root = new XmlNode();
    root->SetName("texturestyleguide");
    std::vector<std::pair<std::string, const std::vector<TextureSpec>*>> scenes;
    // All five shop scenes point at the same texture list, so a texture added to ShopTextures
    // appears in each of their sections.
    for (const std::string& shop : ShopSceneNames())
        scenes.emplace_back(shop, &mkdata::ShopTextures());
    std::vector<std::string> names;
    for (const auto& [name, textures] : scenes) {
        names.clear();
        for (const TextureSpec& t : *textures) names.push_back(t.name);
        AddTextureSection(root, name, names);
    }
    for (int id = 0; id < mkdata::city::kCities; ++id)
        AddTextureSection(root, mkdata::city::SceneFile(id), Mkdata_CityTextureNames());
    Mkdata_AddShopFileTextureSections(root);
    return SaveXml(dir / "Misc/texturestyleguide.xml", root);
}

// The shop scene's section under its lower-case name, then the styles.
bool WriteMaterialStyleGuideSections(const fs::path& dir) {
    auto* root = new XmlNode();
    root->SetName("materialstyleguide");
    for (const std::string& shop : ShopSceneNames()) {
        XmlNode* scene = Element(root, "scene", {{"name", RWSfile::StripPathAndExtension(shop)}});
        // The style given here must match the name of a "style" element written under the root
        // further down; renaming one means renaming the other.
        Element(scene, "material", {{"name", "glass"}, {"style", "Glass"}});
        Element(scene, "material", {{"name", "board"}, {"style", "Billboard"}});
        Element(scene, "material", {{"name", "chrome"}, {"style", "Chrome"}});
        Element(scene, "material", {{"name", "water"}, {"style", "Water"}});
        // With ONE as the destination factor the smoke is added to what is already drawn, so it
        // can brighten the picture but not darken it.
        Element(scene, "pfx",
                {{"name", "smoke"},
                 {"srcBlend", "SRCALPHA"},
                 {"dstBlend", "ONE"},
                 {"layer", "Layer_X1"}});
        Element(scene, "glow",
                {{"enable", "1"},
                 {"glow", "64"},
                 {"burnin", "32"},
                 {"alpha", "128"},
                 {"hotspots", "1"}});
    }
    // The sky is drawn round the eye before everything, unlit.
    XmlNode* sky = Element(root, "scene", {{"name", "obj_city_skybox"}});
    // This section's name is a literal, not derived from a scene file, so it has to be kept equal
    // to the sky model's name by hand.
    Element(sky, "material", {{"name", "sky"}, {"style", "SkyBox"}});
    // Without depth writes the sky cannot hide anything drawn after it, however near its box is to
    // the eye. Culling is off, so its faces show from the inside whichever way they are wound.
    Element(root, "style",
            {{"name", "SkyBox"}, {"layer", "Layer_SkyBox"}, {"cullMode", "NONE"}, {"zWrite", "0"}});
    // Ordinary blending: at an alpha of one quarter the result is a quarter glass and three
    // quarters background. Pixels with alpha 8 or less are dropped by the test, and as depth is
    // not written, the panes do not block what is drawn later behind them.
    Element(root, "style",
            {{"name", "Glass"},
             {"srcBlend", "SRCALPHA"},
             {"dstBlend", "INVSRCALPHA"},
             {"aRefFunc", "GREATER"},
             {"aRef", "8"},
             {"zWrite", "0"},
             {"layer", "Layer_X0"}});
    Element(root, "style", {{"name", "Billboard"}, {"faceme", "1"}, {"faceme_lockY", "1"}});
    Element(root, "style", {{"name", "Chrome"}, {"pipe", "EnvMapAlpha"}});
    Element(root, "style", {{"name", "Water"}, {"UVtangent", "step"}});
    return SaveXml(dir / "Misc/materialstyleguide.xml", root);
}

}  // namespace

bool Mkdata_WriteMaterialStyleGuide(const std::string& dir) {
    return WriteMaterialStyleGuideSections(fs::path(dir));
}

bool Mkdata_WriteScenes(const std::string& dir) {
    // Stays alive until the function returns, which the staff pages rely on since they need a
    // running engine. A writer that makes its own SceneEngine finds this one started and leaves it
    // running.
    const mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    for (int32_t level = 1; level <= 5; ++level)
        if (!mkdata::WriteShopScene(dir, mkdata::ShopDescriptionForLevel(level))) return false;
    // The chain stops at the first false, and files written up to then stay on disk.
    return Mkdata_WriteCityScenes(dir) && Mkdata_WriteCityModels(dir) &&
           Mkdata_WriteShopFiles(dir) && Mkdata_WriteMenuPage(dir) && Mkdata_WriteMafiaRoom(dir) &&
           Mkdata_WritePdaPages(dir) && Mkdata_WriteMainPage(dir) && Mkdata_WriteMoneyPages(dir) &&
           Mkdata_WriteStaffListPages(dir) && Mkdata_WriteStaffPages(dir) &&
           Mkdata_WriteShopPages(dir) && Mkdata_WriteEndOfDayPages(dir);
}

bool Mkdata_WriteTextureStyleGuide(const std::string& dir) {
    return WriteTextureStyleGuideSections(fs::path(dir));
}
