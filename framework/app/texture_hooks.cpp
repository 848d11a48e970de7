/*
 * Puts two functions in the engine's texture callbacks and keeps the ones they replace, which
 * still do the actual finding and reading. The find hook retries with simpler names and a wider
 * search. The read hook narrows the search path to the name's folder, sets the mip switches, calls
 * the kept reader and then sets up the texture or reports what is missing. The kept callbacks and
 * the flag that silences reports are plain globals shared by these functions, without locking.
 */
#include "framework/app/texture_hooks.h"

#include "engine/core/image/image_registry.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/plugins/tex_anisotropy.h"
#include "framework/scene/texture_style_guide.h"
#include "framework/scene/xml_node.h"
#include "framework/services/load_failures.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Null until InstallTextureHooks has run; the hooks then answer null.
RwTexFindFn gPreviousFind = nullptr;
RwTexReadFn gPreviousRead = nullptr;
// Set while ReadTextureIfThere reads.
bool gAbsenceAnswers = false;

size_t LastSeparator(const std::string& name) { return name.find_last_of("/\\"); }

std::string WithoutExtension(std::string name) {
    const size_t dot = name.rfind('.');
    // Cuts the dot and up to three characters behind it, whatever they are: "wall.2" becomes
    // "wall".
    if (dot != std::string::npos && dot + 4 >= name.size()) name.erase(dot);
    return name;
}

// Sets the bitmap search path for one read and puts the old one back.
class SearchPathScope {
public:
    explicit SearchPathScope(const std::string& folder) {
        // A name without a folder leaves the search path alone.
        if (folder.empty()) return;
        const char* kept = RwBitmap_GetSearchPath();
        // Copied before the path is replaced, so restoring does not rely on the engine's pointer.
        kept_ = kept ? kept : "";
        changed_ = RwBitmap_SetSearchPath(folder.c_str()) != nullptr;
    }
    ~SearchPathScope() {
        if (changed_) RwBitmap_SetSearchPath(kept_.c_str());
    }
    // A copy would put the old path back a second time.
    SearchPathScope(const SearchPathScope&) = delete;
    SearchPathScope& operator=(const SearchPathScope&) = delete;

private:
    std::string kept_;
    bool changed_ = false;
};

// The search path's folders, in order, empty ones left out.
std::vector<std::string> SearchFolders() {
    std::vector<std::string> folders;
    const char* path = RwBitmap_GetSearchPath();
    for (const char* at = path ? path : ""; *at;) {
        const char* end = std::strchr(at, ';');
        if (!end) end = at + std::strlen(at);
        if (end != at) folders.emplace_back(at, end);
        // Steps over the semicolon, or stays on the terminator to end the loop. "a/;;b/" gives
        // "a/" and "b/".
        at = *end ? end + 1 : end;
    }
    return folders;
}

// A picture that is there but does not decode is named by its reader. A
// name without a folder was looked for in the search path's folders: it is
// named in the first, and the why names the others.
void ReportMissingPicture(const std::string& folder, const std::string& name) {
    if (RwBitmap_FindExtension(name.c_str())) return;
    const std::vector<std::string> folders =
        folder.empty() ? SearchFolders() : std::vector<std::string>{folder};
    std::string why = "there is no picture file of that name";
    // Folders a/, b/ and c/ add ", nor in b/, c/" to the reason.
    for (size_t i = 1; i < folders.size(); ++i) why += (i == 1 ? ", nor in " : ", ") + folders[i];
    ReportLoadFailure("picture", (folders.empty() ? "" : folders[0]) + name, why);
}

}  // namespace

void InstallTextureHooks() {
    // Without this test a second install would keep the hook as its own predecessor, and it would
    // call itself without end.
    if (RwTex_GetFindCallback() != FindTextureFallback) {
        gPreviousFind = RwTex_GetFindCallback();
        RwTex_SetFindCallback(FindTextureFallback);
    }
    if (RwTex_GetReadCallback() != ReadTextureWithStyle) {
        gPreviousRead = RwTex_GetReadCallback();
        RwTex_SetReadCallback(ReadTextureWithStyle);
    }
}

std::string TextureBaseName(const std::string& name) {
    const size_t separator = LastSeparator(name);
    return WithoutExtension(separator == std::string::npos ? name : name.substr(separator + 1));
}

RwTex* FindTextureFallback(const char* name) {
    if (!gPreviousFind || !name) return nullptr;
    RwTexSet* current = RwTexSet_GetCurrent();
    if (RwTex* found = gPreviousFind(name)) return found;
    const std::string base = TextureBaseName(name);
    RwTex* found = gPreviousFind(base.c_str());
    // With no set current, the search just made was already the wide one. Otherwise the current
    // set is put back whatever the result.
    if (!found && current) {
        RwTexSet_MakeCurrent(nullptr);
        found = gPreviousFind(base.c_str());
        RwTexSet_MakeCurrent(current);
    }
    return found;
}

RwTex* ReadTextureWithStyle(const char* name, const char* maskName) {
    if (!gPreviousRead || !name) return nullptr;
    const std::string full = name;
    const size_t separator = LastSeparator(full);
    const std::string folder = separator == std::string::npos ? "" : full.substr(0, separator + 1);
    // Lasts to the end of the function, so missing pictures are also looked up and reported under
    // the narrowed path.
    const SearchPathScope scope(folder);
    const std::string base = TextureBaseName(full);
    const XmlNode* style = TextureStyleGuide::FindTextureIgnoringCase(base.c_str());
    RwTex_SetAutoMipEnabled(1);
    // Set before every read, as the switch would otherwise keep the last texture's value. A filter
    // of 3 turns mip levels on; 2, or no style, turns them off.
    RwTex_SetMipLevelsEnabled(style && std::atoi(style->GetAttribute("filter").c_str()) > 2);
    RwTex* texture = gPreviousRead(base.c_str(), maskName);
    if (!texture) {
        if (gAbsenceAnswers) return nullptr;
        ReportMissingPicture(folder, base);
        // Either the picture or its mask can be the missing one, so each is checked by itself.
        if (maskName && *maskName) ReportMissingPicture(folder, maskName);
        return nullptr;
    }
    if (style)
        ApplyTextureElement(texture, style);
    else
        RpTexAnisotropy_Set(texture, TextureAnisotropyLevel(texture->filterAddressing & 0xFF, 0,
                                                            RpTexAnisotropy_GetDeviceMax()));
    return texture;
}

RwTex* ReadTextureIfThere(const char* name) {
    // The old value is put back rather than false, so nested calls stay silent.
    const bool kept = gAbsenceAnswers;
    gAbsenceAnswers = true;
    RwTex* texture = RwTex_Read(name, nullptr);
    gAbsenceAnswers = kept;
    return texture;
}
