#include "tools/mkdata/scene_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/group_name.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/d3d9/driver_entry.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/world.h"
#include "engine/world/world_stream.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/xml_document.h"
#include "platform/d3d9/recording/recording.h"
#include "platform/win32/fake_window.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/menu_data.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/xml_files.h"

namespace {

namespace fs = std::filesystem;
using Writer = mkdata::SceneWriter;
using mkdata::Element;
using mkdata::SaveXml;
using mkdata::TextureSpec;

constexpr int32_t kTextureSide = 16;

// The engine on the recording device for the time of the writing.
class SceneEngine {
public:
    SceneEngine() {
        if (RwEngine && RwEngine->state != RW_STATE_NONE) return;
        d3d9::Direct3DSetFactory(d3d9::Recording_CreateDirect3D);
        d3d9::Recording().Reset(d3d9::CapsProfileId::hw_vs2);
        RwImage_InstallModules();
        RwDxDriver_Install();
        if (!RwKernel_Init(nullptr, 0, 0x400000)) return;
        initialised_ = true;
        win32::HWND handle = &window_;
        started_ = mkdata::AttachScenePlugins() && RwKernel_Open(&handle) && RwKernel_Start();
    }
    ~SceneEngine() {
        if (RwEngine->state == RW_STATE_STARTED) RwKernel_Stop();
        if (RwEngine->state == RW_STATE_OPENED) RwKernel_Close();
        if (initialised_) RwKernel_Term();
        // The caller picks its own device afterwards.
        d3d9::Direct3DSetFactory(nullptr);
    }
    SceneEngine(const SceneEngine&) = delete;
    SceneEngine& operator=(const SceneEngine&) = delete;
    bool Started() const { return started_; }

private:
    win32::FakeWindow window_{64, 64};
    bool initialised_ = false;
    bool started_ = false;
};

bool WriteBytes(const fs::path& path, const std::vector<Writer>& writers) {
    const std::vector<uint8_t> bytes = mkdata::WriteSceneBytes(writers);
    if (bytes.empty()) return false;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return static_cast<bool>(out.flush());
}

Writer Group(const char* name) {
    return [name](RwByteStream* s) { return RwGroupName_StreamWrite(name, s) != nullptr; };
}
Writer GroupEnd() {
    return [](RwByteStream* s) { return RwGroupName_StreamWriteEnd(s) != nullptr; };
}

Writer Clump(mkdata::ClumpSpec spec) {
    return [spec](RwByteStream* s) { return mkdata::WriteClump(spec, s); };
}

Writer World(float side) {
    return [side](RwByteStream* s) { return mkdata::WriteWorld(side, s); };
}

Writer Curve(std::vector<RwVec3> points) {
    return [points](RwByteStream* s) {
        RpCurve* curve = RpCurve_Create(int32_t(points.size()), RP_CURVE_CLOSED, points.data());
        const bool written = curve && RpCurve_StreamWrite(curve, s);
        if (curve) RpCurve_Destroy(curve);
        return written;
    };
}

// A dictionary for devices without DXT after the framework's list.
Writer Textures(std::vector<TextureSpec> textures) {
    return [textures](RwByteStream* s) {
        RwTexSet* set = mkdata::BuildTextureSet(textures, kTextureSide);
        const bool written = set && mkdata::WriteTextureList(set, s) && RwTexSet_Write(set, s);
        if (set) RwTexSet_Destroy(set);
        return written;
    };
}

bool WritePictures(const fs::path& folder, const std::vector<TextureSpec>& textures) {
    for (const TextureSpec& t : textures) {
        Picture picture{kTextureSide, kTextureSide, 4, {}};
        for (int32_t i = 0; i < kTextureSide * kTextureSide; ++i)
            for (int c = 0; c < 4; ++c) picture.pixels.push_back(uint8_t(t.rgba >> (24 - 8 * c)));
        if (!Mkdata_WritePng((folder / (t.name + ".png")).string(), picture)) return false;
    }
    return true;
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

const std::vector<TextureSpec> kShopTextures = {{"tx1_shop_floor", 0x8C6A4AFF},
                                                {"tx8_shop_glass", 0xA0D0F080},
                                                {"shop_wall", 0xE0D8C0FF},
                                                {"tx8_shop_water", 0x2050A0C0},
                                                {"shop_env", 0xC0C8D0FF}};
const std::vector<TextureSpec> kCityTextures = {
    {"tx1_city_ground", 0x506048FF}, {"tx8_city_water", 0x3060A0C0}, {"city_sky", 0x90B8E0FF}};

// The shop's water scrolls through this animation of its UV dictionary.
constexpr char kWaterAnim[] = "water_scroll";

Writer UVDictionary() {
    return [](RwByteStream* s) {
        RtKeyAnim* anim = mkdata::BuildScrollingUVAnim(kWaterAnim);
        const bool written = anim && mkdata::WriteUVDictionary({anim}, s);
        if (anim) RpUVAnimDictKind.release(anim);
        return written;
    };
}

// What the material style guide styles: glass, a billboard of two quads
// apart, chrome with an environment map showing through its half-transparent
// base, water scrolling by the dictionary's animation (so the dictionary is
// written before this).
Writer Props() {
    return [](RwByteStream* s) {
        // Materials name their textures; the file's list holds the pictures.
        RwTex* textures[4] = {};
        const char* names[4] = {"tx8_shop_glass", "shop_wall", "shop_env", "tx8_shop_water"};
        for (int i = 0; i < 4; ++i)
            textures[i] = mkdata::BuildTexture(names[i], 1, 1, 0xFFFFFFFF, false);
        RtKeyAnim* water = mkdata::BuildScrollingUVAnim(kWaterAnim);
        const std::vector<mkdata::AtomicSpec> atomics = {
            {"glass", 0, 1, 2, {{-1, -1, 1, 1, 0}}, "glass", textures[0], nullptr, nullptr},
            {"board",
             3,
             1,
             0,
             {{-1, 0, 0, 1, 0}, {1, 0, 2, 1, 0.5f}},
             "board",
             textures[1],
             nullptr,
             nullptr},
            {"chrome", -3, 1, 0, {{-1, -1, 1, 1, 0}}, "chrome", textures[0], textures[2], nullptr},
            {"water", 0, 0, -2, {{-2, -2, 2, 2, 0}}, "water", textures[3], nullptr, water}};
        RpClump* clump = mkdata::BuildClump({"props", {}, {}, {}});
        bool built = clump && water &&
                     std::all_of(std::begin(textures), std::end(textures),
                                 [](RwTex* t) { return t != nullptr; });
        for (const mkdata::AtomicSpec& a : atomics)
            built = built && mkdata::AddQuadAtomic(clump, a);
        const bool written = built && RpClump_StreamWrite(clump, s);
        if (clump) RpClump_Destroy(clump);
        if (water) RpUVAnimDictKind.release(water);
        for (RwTex* t : textures)
            if (t) RwTex_Release(t);
        return written;
    };
}

bool WriteShop(const fs::path& dir) {
    const fs::path scene = dir / RWSfile::MakeSceneFileName(kMkdataShopScene);
    const mkdata::ClumpSpec shop{
        "shop", {{"lamp_s", 0, 3, 0, ""}, {"camera01", 0, 2, -6, ""}}, {"lamp_s"}, {"camera01"}};
    const mkdata::ClumpSpec locators{
        "locators",
        {{"door", 0, 0, -4, ""}, {"counter", 1, 0, 1, ""}, {"spawn", -2, 0, -3, ""}},
        {},
        {}};
    if (!WriteBytes(scene, {Textures(kShopTextures), World(10), Group("shop"), Clump(shop),
                            GroupEnd(), Group("door"), Clump({"", {}, {}, {}}), GroupEnd(),
                            Group("locators"), Clump(locators), GroupEnd(), UVDictionary(),
                            Group("props"), Props(), GroupEnd()}))
        return false;
    auto* root = new XmlNode();
    root->SetName("scene");
    Element(root, "frame", {{"name", "shop/camera01"}, {"matrix", Matrix(0, 2, -6)}});
    Element(root, "locator", {{"name", "door"}, {"matrix", Matrix(0, 0, -4)}});
    Element(root, "locator", {{"name", "counter"}, {"matrix", Matrix(1, 0, 1)}});
    Element(root, "locator", {{"name", "spawn"}, {"matrix", Matrix(-2, 0, -3)}});
    Element(root, "light",
            {{"name", "lamp_s"}, {"clumpframe", "shop"}, {"matrix", Matrix(0, 3, 0)}});
    Element(root, "camera",
            {{"name", "camera01"}, {"clumpframe", "shop"}, {"matrix", Matrix(0, 2, -6)}});
    return SaveXml(dir / "Shops/Models/wld_shop_city1.xml", root) &&
           WritePictures(dir / "Shops/Textures", kShopTextures);
}

bool WriteCity(const fs::path& dir) {
    const fs::path scene = dir / RWSfile::MakeSceneFileName(kMkdataCityScene);
    mkdata::ClumpSpec locators{"locators", {}, {}, {}};
    for (size_t i = 0; i < std::size(kMkdataSiteLocators); ++i)
        locators.frames.push_back({kMkdataSiteLocators[i], float(i) * 20.0f - 30.0f, 0, 10, ""});
    const std::vector<RwVec3> blimp = {{-40, 30, -40}, {40, 30, -40}, {40, 30, 40}, {-40, 30, 40}};
    if (!WriteBytes(scene, {Textures(kCityTextures), World(100), Group("locators"), Clump(locators),
                            GroupEnd(), Group("blimpspline"), Curve(blimp), GroupEnd()}))
        return false;
    auto* root = new XmlNode();
    root->SetName("scene");
    for (size_t i = 0; i < std::size(kMkdataSiteLocators); ++i)
        Element(root, "locator",
                {{"name", kMkdataSiteLocators[i]},
                 {"matrix", Matrix(float(i) * 20.0f - 30.0f, 0, 10)}});
    return SaveXml(dir / "Cities/Models/wld_city_seattle.xml", root) &&
           WritePictures(dir / "Cities/Textures", kCityTextures);
}

// One "scene" section per file; mipmapped, anisotropic filtering for all but
// the glass and water, which stay linear without levels.
bool WriteTextureStyleGuideSections(const fs::path& dir) {
    auto* root = new XmlNode();
    root->SetName("texturestyleguide");
    const struct {
        const char* scene;
        const std::vector<TextureSpec>* textures;
    } scenes[] = {{kMkdataShopScene, &kShopTextures}, {kMkdataCityScene, &kCityTextures}};
    for (const auto& s : scenes) {
        XmlNode* scene =
            Element(root, "scene", {{"name", RWSfile::StripPathAndExtension(s.scene)}});
        for (const TextureSpec& t : *s.textures) {
            const bool flat = t.name.rfind("tx8_", 0) == 0;
            Element(scene, "texture",
                    {{"name", t.name}, {"filter", flat ? "2" : "4"}, {"anisot", flat ? "0" : "8"}});
        }
    }
    return SaveXml(dir / "Misc/texturestyleguide.xml", root);
}

// The shop scene's section under its lower-case name, then the styles.
bool WriteMaterialStyleGuideSections(const fs::path& dir) {
    auto* root = new XmlNode();
    root->SetName("materialstyleguide");
    XmlNode* scene =
        Element(root, "scene", {{"name", RWSfile::StripPathAndExtension(kMkdataShopScene)}});
    Element(scene, "material", {{"name", "glass"}, {"style", "Glass"}});
    Element(scene, "material", {{"name", "board"}, {"style", "Billboard"}});
    Element(scene, "material", {{"name", "chrome"}, {"style", "Chrome"}});
    Element(scene, "material", {{"name", "water"}, {"style", "Water"}});
    Element(
        scene, "pfx",
        {{"name", "smoke"}, {"srcBlend", "SRCALPHA"}, {"dstBlend", "ONE"}, {"layer", "Layer_X1"}});
    Element(
        scene, "glow",
        {{"enable", "1"}, {"glow", "64"}, {"burnin", "32"}, {"alpha", "128"}, {"hotspots", "1"}});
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
    const SceneEngine engine;
    if (!engine.Started()) return false;
    const fs::path root(dir);
    return WriteShop(root) && WriteCity(root) && Mkdata_WriteMenuPage(dir);
}

bool Mkdata_WriteTextureStyleGuide(const std::string& dir) {
    return WriteTextureStyleGuideSections(fs::path(dir));
}
