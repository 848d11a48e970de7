/*
 * Loads scene files once per name and shares them by reference count. Load first asks the cache,
 * then opens the stream, selects the style guides, runs the chunk walk, applies the glow settings
 * and the companion XML, and only then puts the file in the shared list. That list, the names
 * being loaded, the lock, the callback and the texture switch live in Scene() and so span all
 * files. Release takes the file out at zero and destroys it, and the destructor destroys the
 * objects its lists hold.
 */
#include "framework/scene/rws_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/2d/player.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/named_set.h"
#include "engine/core/stream.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/delta_shape.h"
#include "engine/plugins/key_anim.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/material_style_guide.h"
#include "framework/scene/scene_context_internal.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/texture_style_guide.h"
#include "framework/services/critical_section.h"
#include "framework/services/data_file_system.h"
#include "framework/services/load_failures.h"

namespace {

// Holds the cache lock for a scope, or does nothing until CreateCacheLock has made one.
class CacheLock {
public:
    CacheLock() {
        if (Scene().cacheLock) Scene().cacheLock->Lock();
    }
    ~CacheLock() {
        if (Scene().cacheLock) Scene().cacheLock->Unlock();
    }
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;
};

RWSfile* FindCached(const std::string& name) {
    const CacheLock lock;
    // Names are compared exactly, so "a.rws" and "A.rws" are two files. The reference is added
    // under the same lock as the lookup.
    for (RWSfile* file : Scene().files)
        if (file->name == name) {
            ++file->referenceCount;
            return file;
        }
    return nullptr;
}

RwByteStream* OpenRead(const std::string& path) {
    return RwByteStream_Open(RW_STREAM_FILENAME, RW_STREAM_READ, path.c_str());
}

// The scene's name, then the data directory's copy outside the installed
// layout unless the name carries a drive.
RwByteStream* OpenScene(std::string* path) {
    // The path is changed in place because CountChunks opens it a second time and failure reports
    // quote it.
    if (RwByteStream* stream = OpenRead(*path)) return stream;
    if (IsInstalledLayout() || (path->size() > 1 && (*path)[1] == ':')) return nullptr;
    *path = GetDataDirectory() + *path;
    return OpenRead(*path);
}

// The folder two levels up from the name (one when it has only one).
std::string TexturesFolder(const std::string& name) {
    std::string folder = name;
    for (int up = 0; up < 2; ++up) {
        // "data/level/a.rws" becomes "data/level", then "data", giving "data/Textures/;". The
        // final ";" parts it from the old search path that Load appends.
        const size_t separator = folder.find_last_of("/\\");
        if (separator == std::string::npos) break;
        folder.erase(separator);
    }
    return folder + "/Textures/;";
}

bool HoldsLocators(const RpClump* clump) {
    std::string name = GetClumpNameOrEmpty(clump);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name.find("locators") != std::string::npos;
}

void DropFromGroups(std::list<RWSfile::Group>& groups, const void* object) {
    for (RWSfile::Group& group : groups) {
        std::erase_if(group.items,
                      [&](const RWSfile::GroupItem& item) { return item.object == object; });
        DropFromGroups(group.children, object);
    }
}

int32_t Number(const XmlNode* element, const char* attribute) {
    // Text without a leading number gives 0.
    return std::atoi(element->GetAttribute(attribute).c_str());
}

// The style scene's glow element, when it has one, sets every world's glow;
// each value is cut to its field and a missing one counts as 0.
void ApplyGlowSettings(const std::vector<RpWorld*>& worlds) {
    XmlNode* scene = MaterialStyleGuide::GetCurrentScene();
    XmlNode* glow = scene ? scene->FindNode("glow", true) : nullptr;
    if (!glow) return;
    for (RpWorld* world : worlds) {
        FwWorldData* data = FwWorldData_Of(world);
        // The cast keeps the low bits: 256 becomes 0 in this one-byte field.
        data->enable = uint8_t(Number(glow, "enable"));
        data->glow = int16_t(Number(glow, "glow"));
        data->burnin = int16_t(Number(glow, "burnin"));
        data->alpha = uint8_t(Number(glow, "alpha"));
        data->hotspots = uint8_t(Number(glow, "hotspots"));
    }
}

template <class T, class Destroy>
void DestroyAll(std::vector<T*>& objects, Destroy destroy) {
    for (T* object : objects) destroy(object);
    objects.clear();
}

}  // namespace

RWSfile* RWSfile::Load(const char* name, uint32_t flags) {
    if (!name || !*name) return nullptr;
    if (RWSfile* cached = FindCached(name)) return cached;
    // A name still being loaded is not in the cache yet; null here ends a chain of companion XML
    // files that leads back to it.
    if (std::find(Scene().loading.begin(), Scene().loading.end(), name) != Scene().loading.end())
        return nullptr;
    // The stream's name carries the "_&" mark, while the cache and the style guides go by the name
    // as given.
    std::string path = MakeSceneFileName(name);
    RwByteStream* stream = OpenScene(&path);
    if (!stream) {
        ReportLoadFailure("scene file", path, "it is missing or cannot be opened");
        return nullptr;
    }

    std::unique_ptr<RWSfile> file(new (std::nothrow) RWSfile);
    if (!file) {
        RwByteStream_Close(stream, nullptr);
        return nullptr;
    }
    file->loadFlags = uint8_t(flags);
    file->name = name;
    Scene().loading.push_back(name);
    // The guides come before ReadChunks, which styles each texture set and clump as it reads them.
    TextureStyleGuide::SelectScene(name);
    MaterialStyleGuide::SelectScene(name);
    RwTex_SetMipLevelsEnabled(1);
    std::string keptSearchPath;
    if (!Scene().texturesEnabled) {
        // A copy is taken, so that the old path can be put back after the call below replaces it.
        const char* kept = RwBitmap_GetSearchPath();
        keptSearchPath = kept ? kept : "";
        RwBitmap_SetSearchPath((TexturesFolder(name) + keptSearchPath).c_str());
    }
    file->ReadChunks(&stream, path);
    if (!Scene().texturesEnabled) RwBitmap_SetSearchPath(keptSearchPath.c_str());
    // The stream is null here when CountChunks could not open the path again.
    if (stream) RwByteStream_Close(stream, nullptr);
    ApplyGlowSettings(file->worlds);
    ProcessCompanionXml(file.get());
    // The name stays listed through the companion step, where other files can be loaded. It is
    // looked up afresh, because those loads add and remove entries too.
    Scene().loading.erase(std::find(Scene().loading.begin(), Scene().loading.end(), name));

    // The lock covers the insertion alone, not the reading above.
    const CacheLock lock;
    Scene().files.push_back(file.get());
    return file.release();
}

int RWSfile::Release() {
    const int remaining = --referenceCount;
    if (remaining > 0) return remaining;
    const CacheLock lock;
    const auto entry = std::find(Scene().files.begin(), Scene().files.end(), this);
    // The entry is missing when ShutdownCache has already forgotten the file; it is destroyed all
    // the same.
    if (entry != Scene().files.end()) Scene().files.erase(entry);
    delete this;
    return remaining;
}

RpClump* RWSfile::FindClump(const char* groupName) const {
    const auto entry = clumpMap.find(groupName ? groupName : "");
    return entry == clumpMap.end() ? nullptr : entry->second;
}

RpClump* RWSfile::FindLocatorClump() const {
    // Goes through the map, so a clump read outside a group is not found.
    for (const auto& [key, clump] : clumpMap)
        if (HoldsLocators(clump)) return clump;
    return nullptr;
}

RwXform* RWSfile::FindLocator(const char* locator) const {
    // Goes on to the next matching clump when one lacks the frame, so the answer need not come
    // from FindLocatorClump's clump.
    for (const auto& [key, clump] : clumpMap)
        if (HoldsLocators(clump))
            if (RwXform* frame = FindClumpXformByName(clump, locator)) return frame;
    return nullptr;
}

std::string RWSfile::GetBaseName() const { return StripPathAndExtension(name); }

std::string RWSfile::StripPathAndExtension(const std::string& path) {
    // "a/b.rws" loses its extension, then its folder, leaving "b".
    std::string base = path.substr(0, path.rfind('.'));
    const size_t separator = base.find_last_of("/\\");
    return separator == std::string::npos ? base : base.substr(separator + 1);
}

std::string RWSfile::MakeSceneFileName(const std::string& sceneName) {
    const size_t dot = sceneName.rfind('.');
    if (dot == std::string::npos) return sceneName + "_&";
    return sceneName.substr(0, dot) + "_&" + sceneName.substr(dot);
}

void RWSfile::SetProgressCallback(ProgressCallback callback) { Scene().progress = callback; }
RWSfile::ProgressCallback RWSfile::GetProgressCallback() { return Scene().progress; }

void RWSfile::SetTexturesEnabled(bool enabled) { Scene().texturesEnabled = enabled; }
bool RWSfile::GetTexturesEnabled() { return Scene().texturesEnabled; }

void RWSfile::CreateCacheLock() {
    if (!Scene().cacheLock) Scene().cacheLock = CriticalSection::Create();
}

bool RWSfile::ShutdownCache() {
    delete Scene().cacheLock;
    Scene().cacheLock = nullptr;
    // The files are left to their holders, whose Release copes with a missing entry.
    Scene().files.clear();
    Scene().texturesEnabled = true;
    Scene().progress = nullptr;
    TextureStyleGuide::Clear();
    MaterialStyleGuide::SelectScene(nullptr);
    return true;
}

void RWSfile::DestroyClump(RpClump* clump) {
    // The references go before the clump does: a list entry left behind would have the destructor
    // destroy it a second time.
    std::erase(clumps, clump);
    std::erase_if(clumpMap, [&](const auto& entry) { return entry.second == clump; });
    DropFromGroups(groups, clump);
    RpClump_Destroy(clump);
}

RWSfile::~RWSfile() {
    for (CrossReference& reference : crossReferences) delete reference.model;
    DestroyAll(players, Rt2dPlayer_Destroy);
    DestroyAll(curves, RpCurve_Destroy);
    DestroyAll(clumps, RpClump_Destroy);
    DestroyAll(worlds, RpWorld_Destroy);
    DestroyAll(deltaAnimations, RpDeltaShapeAnim_Destroy);
    DestroyAll(animations, RtKeyAnim_Destroy);
    DestroyAll(uvDictionaries, RtNamedSet_Destroy);
    // Texture sets go last, after the worlds and clumps that were read against them.
    DestroyAll(textureSets, RwTexSet_Destroy);
}
