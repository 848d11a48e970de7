#include "tools/mkdata/scene_files.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/plugins/curve.h"
#include "engine/world/clump.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/xml_node.h"
#include "tools/mkdata/menu_data.h"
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

constexpr int32_t kTextureSide = 16;

SceneWriter Curve(std::vector<RwVec3> points) {
    return [points](RwByteStream* s) {
        RpCurve* curve = RpCurve_Create(int32_t(points.size()), RP_CURVE_CLOSED, points.data());
        const bool written = curve && RpCurve_StreamWrite(curve, s);
        if (curve) RpCurve_Destroy(curve);
        return written;
    };
}

SceneWriter Locators(mkdata::ClumpSpec spec) {
    return mkdata::BuiltClump([spec] { return mkdata::BuildClump(spec); });
}

// A translation as the companion files' twelve hexadecimal words.
std::string Matrix(float x, float y, float z) {
    std::string text;
    for (float v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, x, y, z}) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        char word[9];
        std::snprintf(word, sizeof word, "%x", bits);
        text += (text.empty() ? "" : " ") + std::string(word);
    }
    return text;
}

const std::vector<TextureSpec> kCityTextures = {
    {"tx1_city_ground", 0x506048FF}, {"tx8_city_water", 0x3060A0C0}, {"city_sky", 0x90B8E0FF}};

// The shop scenes of levels 1 to 5.
std::vector<std::string> ShopSceneNames() {
    std::vector<std::string> names;
    for (int32_t level = 1; level <= 5; ++level)
        names.push_back(mkdata::ShopDescriptionForLevel(level).file);
    return names;
}

bool WriteCity(const fs::path& dir) {
    const fs::path scene = dir / RWSfile::MakeSceneFileName(kMkdataCityScene);
    mkdata::ClumpSpec locators{"locators", {}, {}, {}};
    for (size_t i = 0; i < std::size(kMkdataSiteLocators); ++i)
        locators.frames.push_back({kMkdataSiteLocators[i], float(i) * 20.0f - 30.0f, 0, 10, ""});
    const std::vector<RwVec3> blimp = {{-40, 30, -40}, {40, 30, -40}, {40, 30, 40}, {-40, 30, 40}};
    const RwBounds3 box{{100, 100, 100}, {-100, -100, -100}};
    const SceneWriter world = [&box](RwByteStream* s) {
        return mkdata::WriteWorld(box, nullptr, s);
    };
    if (!mkdata::WriteSceneFile(
            scene.string(), {mkdata::Textures(kCityTextures, kTextureSide), world,
                             mkdata::GroupStart("locators"), Locators(locators), mkdata::GroupEnd(),
                             mkdata::GroupStart("blimpspline"), Curve(blimp), mkdata::GroupEnd()}))
        return false;
    auto* root = new XmlNode();
    root->SetName("scene");
    for (size_t i = 0; i < std::size(kMkdataSiteLocators); ++i)
        Element(root, "locator",
                {{"name", kMkdataSiteLocators[i]},
                 {"matrix", Matrix(float(i) * 20.0f - 30.0f, 0, 10)}});
    return SaveXml(dir / "Cities/Models/wld_city_seattle.xml", root) &&
           mkdata::WriteTexturePictures((dir / "Cities/Textures").string(), kCityTextures,
                                        kTextureSide);
}

// One "scene" section per file; mipmapped, anisotropic filtering for all but
// the glass and water, which stay linear without levels.
bool WriteTextureStyleGuideSections(const fs::path& dir) {
    auto* root = new XmlNode();
    root->SetName("texturestyleguide");
    std::vector<std::pair<std::string, const std::vector<TextureSpec>*>> scenes;
    for (const std::string& shop : ShopSceneNames())
        scenes.emplace_back(shop, &mkdata::ShopTextures());
    scenes.emplace_back(kMkdataCityScene, &kCityTextures);
    for (const auto& [name, textures] : scenes) {
        XmlNode* scene = Element(root, "scene", {{"name", RWSfile::StripPathAndExtension(name)}});
        for (const TextureSpec& t : *textures) {
            const bool flat = t.name.rfind("tx8_", 0) == 0;
            Element(scene, "texture",
                    {{"name", t.name}, {"filter", flat ? "2" : "4"}, {"anisot", flat ? "0" : "8"}});
        }
    }
    Mkdata_AddShopFileTextureSections(root);
    return SaveXml(dir / "Misc/texturestyleguide.xml", root);
}

// The shop scene's section under its lower-case name, then the styles.
bool WriteMaterialStyleGuideSections(const fs::path& dir) {
    auto* root = new XmlNode();
    root->SetName("materialstyleguide");
    for (const std::string& shop : ShopSceneNames()) {
        XmlNode* scene = Element(root, "scene", {{"name", RWSfile::StripPathAndExtension(shop)}});
        Element(scene, "material", {{"name", "glass"}, {"style", "Glass"}});
        Element(scene, "material", {{"name", "board"}, {"style", "Billboard"}});
        Element(scene, "material", {{"name", "chrome"}, {"style", "Chrome"}});
        Element(scene, "material", {{"name", "water"}, {"style", "Water"}});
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
    const mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    for (int32_t level = 1; level <= 5; ++level)
        if (!mkdata::WriteShopScene(dir, mkdata::ShopDescriptionForLevel(level))) return false;
    return WriteCity(fs::path(dir)) && Mkdata_WriteShopFiles(dir) && Mkdata_WriteMenuPage(dir);
}

bool Mkdata_WriteTextureStyleGuide(const std::string& dir) {
    return WriteTextureStyleGuideSections(fs::path(dir));
}
