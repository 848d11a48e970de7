/*
 * Writes flat-coloured pictures for the message box and the help list, paging pictures with words
 * on them, and one figure's scene with an expressions XML beside it. Mkdata_WriteTutorialHost runs
 * these steps in turn beneath the given directory and stops at the first that fails, leaving the
 * files already written in place. The figure is built from a texture in memory and a list of scene
 * writers, and needs an engine that is kept running for the whole of WriteHostModel.
 */
#include "tools/mkdata/tutorial_host_data.h"

#include <filesystem>
#include <vector>

#include "engine/core/image/texture.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/xml_document.h"
#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/mannequin.h"
#include "tools/mkdata/scene_engine.h"
#include "tools/mkdata/scene_writers.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kHostTextureSide = 8;
constexpr char kModel[] = "chr_st02_zedizovo";
// Names both the texture put on the figure and the one stored in the scene, so the two must stay
// the same for the materials to find it.
constexpr char kBodyTexture[] = "tex_zedizovo";
constexpr uint32_t kBodyRgba = 0xC08040FFu;
// Small and high up: after the host's 38-unit drop it stands in the middle
// of the portrait camera's view, 8 units away.
constexpr mkdata::MannequinBody kPortraitBody{1.2f, 0.6f, 35.0f, 40.5f};

// The box's buttons in flat colours, each roll-over a lighter one.
const std::vector<mkdata::TextureSpec> kBoxLooks = {
    {"tex_menu_hide", 0x406080FFu},
    {"tex_menu_hideOn", 0x6080A0FFu},
    {"tex_menu_show", 0x408060FFu},
    {"tex_menu_showOn", 0x60A080FFu},
    {"tex_menu_cross_rollover", 0xA04040FFu},
    {"tex_menu_upArrow_rollover", 0x8080A0FFu},
    {"tex_menu_downArrow_rollover", 0x8080A0FFu},
    {"tex_menu_proceed", 0x40A040FFu},
    {"tex_menu_proceedon", 0x60C060FFu},
    {"tex_menu_nproceed", 0xA04040FFu},
    {"tex_menu_nproceedon", 0xC06060FFu},
};
// The paging buttons as large as the box shows them, with their words.
struct WordedLook {
    // Becomes the file name once ".png" is added: "tex_menu_back" gives "tex_menu_back.png".
    const char* name;
    uint32_t rgba;
    const char* word;
};
constexpr int32_t kPagingWidth = 64, kPagingHeight = 32;
constexpr WordedLook kPagingLooks[] = {
    {"tex_menu_back", 0x804040FFu, "Back"},
    {"tex_menu_back_rollover", 0xA06060FFu, "Back"},
    {"tex_menu_next", 0x408040FFu, "Next"},
    {"tex_menu_next_rollover", 0x60A060FFu, "Next"},
};
const std::vector<mkdata::TextureSpec> kHelpLooks = {
    {"tx64_tut_icon", 0xE0A020FFu},
    {"tex_tut_button", 0x303050C0u},
    {"tex_tut_buttonOn", 0x505080E0u},
    {"tex_tut_arrow", 0xE0E040FFu},
};

// The added "scene" element gives the text a single root, as XML requires. If parsing leaves no
// root, nothing is saved and the result is false.
bool WriteHostExpressions(const fs::path& path) {
    XmlDocument document;
    document.ParseText("<scene>" + mkdata::MannequinExpressionsXml() + "</scene>", nullptr,
                       nullptr);
    return document.GetRoot() && document.Save(path.string().c_str());
}

// The figure with the one animation it plays, "idle01".
bool WriteHostModel(const fs::path& folder) {
    // Declared first so that it is destroyed last, after the texture is released and the writers
    // are gone.
    mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    RwTex* body = mkdata::BuildTexture(kBodyTexture, 1, 1, kBodyRgba, false);
    mkdata::MannequinSpec spec{kModel, kModel, body, "anm_st02_", {{"idle01", 2.0f}}, ""};
    spec.body = kPortraitBody;
    // The textures ahead of the figure whose materials name them.
    std::vector<mkdata::SceneWriter> writers = {
        mkdata::Textures({{kBodyTexture, kBodyRgba}}, kHostTextureSide)};
    for (const mkdata::SceneWriter& w : mkdata::MannequinGroup(spec)) writers.push_back(w);
    // The scene goes under the name MakeSceneFileName derives from "chr_st02_zedizovo.rws", while
    // the XML keeps the plain stem, "chr_st02_zedizovo.xml".
    const fs::path file = folder / (std::string(kModel) + ".rws");
    // A failed scene skips the XML. The result is held rather than returned at once, so the
    // release below runs either way.
    const bool written =
        mkdata::WriteSceneFile(
            (folder / RWSfile::MakeSceneFileName(file.filename().string())).string(), writers) &&
        WriteHostExpressions(fs::path(file).replace_extension(".xml"));
    // Comes after the writers have run, because the spec they were made from carries this pointer.
    if (body) RwTex_Release(body);
    return written;
}

bool WritePagingLooks(const fs::path& folder) {
    for (const WordedLook& look : kPagingLooks) {
        Picture picture = Mkdata_SolidPicture(kPagingWidth, kPagingHeight, look.rgba);
        // The rectangle covers the whole 64 by 32 picture. A word that cannot be drawn ends the
        // run before its PNG is written.
        if (!Mkdata_DrawCaption(picture, {0, 0, kPagingWidth, kPagingHeight}, look.word) ||
            !Mkdata_WritePng((folder / (std::string(look.name) + ".png")).string(), picture))
            return false;
    }
    return true;
}

}  // namespace

bool Mkdata_WriteTutorialHost(const std::string& dir) {
    const fs::path root(dir);
    return mkdata::WriteTexturePictures((root / "Menus/MessageBox").string(), kBoxLooks,
                                        kHostTextureSide) &&
           WritePagingLooks(root / "Menus/MessageBox") &&
           mkdata::WriteTexturePictures((root / "Zedizovo/Textures").string(), kHelpLooks,
                                        kHostTextureSide) &&
           WriteHostModel(root / "Zedizovo/Models");
}
