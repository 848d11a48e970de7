#pragma once
// Scene files (".rws" chunk streams): every texture dictionary, world,
// clump, curve, animation, UV-animation dictionary and 2D player of a file,
// in one list per kind and, for grouped objects, one map per kind keyed by
// the group name; plus the file's companion XML. Loaded files are shared
// through a cache keyed by the exact name and counted by reference.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "framework/scene/xml_document.h"

class SceneModel;
struct Rt2dPlayer;
struct RpClump;
struct RpCurve;
struct RpDeltaShapeAnim;
struct RpWorld;
struct RtKeyAnim;
struct RtNamedSet;
struct RwByteStream;
struct RwTexSet;
struct RwXform;

class RWSfile {
public:
    using ProgressCallback = void (*)(float fraction);

    enum ItemKind : int32_t {
        kTextureSet = 1,
        kWorld,
        kClump,
        kCurve,
        kAnimation,
        kDeltaAnimation,
        kUvDictionary,
        kPlayer
    };
    struct GroupItem {
        int32_t kind;
        void* object;
    };
    struct Group {
        std::string name;
        std::vector<GroupItem> items;
        std::list<Group> children;  // a list, so open groups keep their place
    };

    // The shared file of that name, read on first use; null for "" or when no
    // file opens. Non-zero flags (low byte kept) suppress progress reports.
    static RWSfile* Load(const char* name, uint32_t flags);
    // The count after the release; at 0 the file leaves the cache and is destroyed.
    int Release();

    RpClump* FindClump(const char* groupName) const;
    // The first clump, in key order, whose frame name contains "locators"
    // (any case).
    RpClump* FindLocatorClump() const;
    // A frame of that name (any case) below such a clump's frame.
    RwXform* FindLocator(const char* name) const;
    std::string GetBaseName() const;

    static std::string StripPathAndExtension(const std::string& path);
    // "a/b.rws" -> "a/b_&.rws"; without a "." the name + "_&".
    static std::string MakeSceneFileName(const std::string& name);
    static void SetProgressCallback(ProgressCallback callback);
    static ProgressCallback GetProgressCallback();
    // When off, dictionaries in files are skipped and textures are found by
    // name on the bitmap search path, the file's "Textures" folder first.
    static void SetTexturesEnabled(bool enabled);
    static bool GetTexturesEnabled();
    // Made by the texture style guide's loader; lookups skip it until then.
    static void CreateCacheLock();
    // Forgets the cached files (not destroying them), the lock, the callback
    // and the style guide; textures on again.
    static bool ShutdownCache();

    // The chunk walk; the stream is replaced by a fresh one on the path after
    // the counting pass. Always true.
    bool ReadChunks(RwByteStream** stream, const std::string& path);
    int CountChunks(RwByteStream** stream, const std::string& path);

    virtual ~RWSfile();

    int32_t referenceCount = 1;
    std::string name;
    uint8_t loadFlags = 0;
    std::list<Group> groups;
    std::vector<RwTexSet*> textureSets;
    std::vector<RpWorld*> worlds;
    std::vector<RpClump*> clumps;
    std::vector<RpCurve*> curves;
    std::vector<RtKeyAnim*> animations;
    std::vector<RpDeltaShapeAnim*> deltaAnimations;
    std::vector<RtNamedSet*> uvDictionaries;
    std::vector<Rt2dPlayer*> players;
    std::map<std::string, RwTexSet*> textureSetMap;
    std::map<std::string, RpWorld*> worldMap;
    std::map<std::string, RpClump*> clumpMap;
    std::map<std::string, RpCurve*> curveMap;
    std::map<std::string, RtKeyAnim*> animationMap;
    std::map<std::string, RpDeltaShapeAnim*> deltaAnimationMap;
    std::map<std::string, RtNamedSet*> uvDictionaryMap;
    std::map<std::string, Rt2dPlayer*> playerMap;
    XmlDocument companion;
    // A model made by the companion XML from another file's clump; the file
    // owns it.
    struct CrossReference {
        std::string file;
        std::string object;
        std::string name;
        SceneModel* model;
    };
    std::vector<CrossReference> crossReferences;

    // Takes the clump out of the list, the map and every group, and destroys it.
    void DestroyClump(RpClump* clump);

private:
    RWSfile() = default;
    RWSfile(const RWSfile&) = delete;
    RWSfile& operator=(const RWSfile&) = delete;
    friend class SceneChunkWalk;
};

// The companion XML step of a load (frames, locators, cross-references,
// lights and cameras).
void ProcessCompanionXml(RWSfile* file);
