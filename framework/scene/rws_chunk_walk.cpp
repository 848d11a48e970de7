// The two walks over a scene file: counting its chunks (for progress), then
// reading each object and filing it in the lists, maps and groups.

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/2d/player.h"
#include "engine/core/chunk.h"
#include "engine/core/group_name.h"
#include "engine/core/image/portable_texture_set.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/core/named_set.h"
#include "engine/core/stream.h"
#include "engine/d3d9/system_handler.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/delta_shape.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/world.h"
#include "engine/world/world_stream.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/material_style_guide.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/rws_texture_list.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/texture_style_guide.h"
#include "framework/services/load_failures.h"

enum : uint32_t {
    kChunkWorld = 11,
    kChunkCurve = 12,
    kChunkClump = 16,
    kChunkTextureSet = 22,
    kChunkAnimation = 27,
    kChunkDeltaAnimation = 30,
    kChunkPortableTextureSet = 35,
    kChunkPlayer = 433,
};

// One pass over the stream: Run takes the headers, Read sends each to its reader, and File puts
// the object in its list, under the current group's name in its map, and among the open group's
// items. Order in the file matters, since a clump uses the texture set read before it and an
// object belongs to the group open at that moment.
class SceneChunkWalk {
public:
    SceneChunkWalk(RWSfile* file, RwByteStream* stream, int total)
        : file_(file), stream_(stream), total_(total) {}

    void Run() {
        RwChunkHeader header;
        for (int i = 1; RwChunkHead_Read(stream_, &header); ++i) {
            Report(i);
            // Taken before Read moves the stream, and in 64 bits so that a length near 4 GB cannot
            // wrap the sum.
            const uint64_t end = uint64_t(RwByteStream_Consumed(stream_)) + header.length;
            // A refused object does not stop the walk: the rest of its chunk is skipped below and
            // the next header is read.
            if (!Read(header)) NoteDamage(i, header.type);
            // A chunk 433 goes on where the player reader stopped; any other
            // chunk ends at its declared length.
            if (header.type == kChunkPlayer) continue;
            const uint64_t at = RwByteStream_Consumed(stream_);
            // A reader that went past its chunk's end cannot be brought back, and a failed skip
            // leaves the stream short of the next header, so the walk stops in both cases. A chunk
            // ending at 500 with the stream at 480 skips 20 bytes.
            if (at > end || (at < end && !RwByteStream_Skip(stream_, uint32_t(end - at)))) {
                NoteDamage(i, header.type);
                break;
            }
        }
    }

    // Why the file did not load whole: its first chunk that could not be
    // read; empty when every one was.
    const std::string& Damage() const { return damage_; }

private:
    void Style(RpClump* clump, bool world) const {
        MaterialStyleGuide::ApplyToClump(MaterialStyleGuide::GetCurrentScene(), clump,
                                         file_->GetBaseName().c_str(), world);
    }

    void NoteDamage(int i, uint32_t type) {
        // The first report stays, so Damage names the earliest chunk that failed even when more
        // follow.
        if (!damage_.empty()) return;
        char what[64];
        std::snprintf(what, sizeof what, "chunk %d (type 0x%X) cannot be read", i, type);
        damage_ = std::string(what) + "; the file is damaged";
    }

    void Report(int i) const {
        const RWSfile::ProgressCallback progress = RWSfile::GetProgressCallback();
        // Reports go out at every third chunk and at the last: with a total of 10, at 3, 6, 9 and
        // 10, the last giving exactly 1.0. Non-zero loadFlags silence them.
        if (file_->loadFlags || !progress || (i % 3 && i != total_)) return;
        progress(float(i) / float(total_));
    }

    // False when the chunk holds an object the engine refuses.
    bool Read(const RwChunkHeader& header) {
        switch (header.type) {
            case kChunkWorld:
                if (RpWorld* world = WithNewestSet(RpWorld_StreamRead)) {
                    world->renderOrder = RP_RENDER_FRONT_TO_BACK;
                    File(RWSfile::kWorld, world, file_->worlds, file_->worldMap);
                    // A world can hold a clump in its plugin data; it is styled here because File
                    // above takes only the world.
                    if (RpClump* held = FwWorldData_Of(world)->clump) Style(held, true);
                    return true;
                }
                return false;
            case kChunkClump:
                if (RpClump* clump = WithNewestSet(RpClump_StreamRead)) {
                    // A name already on the clump's frame wins; the group name fills in only for
                    // an empty one.
                    if (haveGroup_ && clump->xform && !*GetXformName(clump->xform))
                        SetXformName(clump->xform, groupName_.c_str());
                    File(RWSfile::kClump, clump, file_->clumps, file_->clumpMap);
                    Style(clump, false);
                    return true;
                }
                return false;
            case kChunkCurve:
                if (RpCurve* curve = RpCurve_StreamRead(stream_, header.length)) {
                    File(RWSfile::kCurve, curve, file_->curves, file_->curveMap);
                    return true;
                }
                return false;
            case kChunkAnimation:
                if (RtKeyAnim* animation = RtKeyAnim_StreamRead(stream_)) {
                    // The first animation of a name keeps the map entry.
                    file_->animations.push_back(animation);
                    if (haveGroup_) file_->animationMap.emplace(groupName_, animation);
                    AddItem(RWSfile::kAnimation, animation);
                    return true;
                }
                return false;
            case kChunkDeltaAnimation:
                if (RpDeltaShapeAnim* animation = RpDeltaShapeAnim_StreamRead(stream_)) {
                    File(RWSfile::kDeltaAnimation, animation, file_->deltaAnimations,
                         file_->deltaAnimationMap);
                    return true;
                }
                return false;
            case RT_CHUNK_NAMED_SET:
                if (RtNamedSet* set = RtNamedSet_ReadChunk(&RpUVAnimDictKind, stream_)) {
                    // Stays current for the chunks that follow; ReadChunks puts the earlier set
                    // back after the walk.
                    RtNamedSetKind_SetCurrent(&RpUVAnimDictKind, set);
                    File(RWSfile::kUvDictionary, set, file_->uvDictionaries,
                         file_->uvDictionaryMap);
                    return true;
                }
                return false;
            case kChunkPlayer:
                if (Rt2dPlayer* player = Rt2dPlayer_StreamRead(nullptr, stream_)) {
                    File(RWSfile::kPlayer, player, file_->players, file_->playerMap);
                    return true;
                }
                return false;
            case kChunkTextureSet:
            case kChunkPortableTextureSet:
                return ReadDictionary(header.type);
            case FW_CHUNK_TEXTURE_LIST:
                return ReadTextureListChunk(header.length);
            case RW_CHUNK_GROUP_START:
                return StartGroup(header.length);
            case RW_CHUNK_GROUP_END:
                EndGroup();
                return true;
            // An unknown type is no damage: Run skips its body.
            default:
                return true;
        }
    }

    // Worlds and clumps find their textures in the set read last, if any.
    template <class T>
    T* WithNewestSet(T* (*read)(RwByteStream*)) {
        if (file_->textureSets.empty()) return read(stream_);
        // The previous set is put back at once, so the choice made here lasts for this one read.
        RwTexSet* previous = RwTexSet_GetCurrent();
        RwTexSet_MakeCurrent(file_->textureSets.back());
        T* object = read(stream_);
        RwTexSet_MakeCurrent(previous);
        return object;
    }

    template <class T>
    void File(int32_t kind, T* object, std::vector<T*>& list, std::map<std::string, T*>& map) {
        list.push_back(object);
        // The later object of a group takes the map entry, while the list keeps both: two clumps
        // in group "a" give two list entries and one map entry.
        if (haveGroup_) map[groupName_] = object;
        AddItem(kind, object);
    }

    void AddItem(int32_t kind, void* object) {
        if (group_) group_->items.push_back({kind, object});
    }

    bool ReadDictionary(uint32_t type) {
        // A texture list stands in for the next dictionary, which is then left for Run to skip.
        // The flag covers one dictionary: for list, dictionary, dictionary, the first dictionary
        // is passed over and the second is read.
        const bool read = RWSfile::GetTexturesEnabled() && !ownList_;
        ownList_ = false;
        if (!read) return true;
        RwTexSet* set = type == kChunkTextureSet ? RwTexSet_ReadChunk(stream_)
                                                 : RwTexSet_ReadPlatformIndependent(stream_);
        if (set) FileTextureSet(set);
        return set != nullptr;
    }

    bool ReadTextureListChunk(uint32_t length) {
        ownList_ = false;
        if (!RWSfile::GetTexturesEnabled() || !RwDxDevice_SupportsCompressed()) return true;
        // Set before the read, so the next dictionary is passed over even if the list fails.
        // Without compressed texture support the return above leaves it false, and that dictionary
        // is read instead.
        ownList_ = true;
        RwTexSet* set = ReadTextureList(stream_, length);
        if (set) FileTextureSet(set);
        return set != nullptr;
    }

    void FileTextureSet(RwTexSet* set) {
        if (!TextureStyleGuide::ApplyToSet(set)) ApplyDefaultTextureStyleToSet(set);
        File(RWSfile::kTextureSet, set, file_->textureSets, file_->textureSetMap);
    }

    bool StartGroup(uint32_t length) {
        RwGroupName read;
        if (!RwGroupName_StreamRead(&read, stream_, length)) return false;
        std::list<RWSfile::Group>& siblings = group_ ? group_->children : file_->groups;
        siblings.push_back({read.name, {}, {}});
        open_.push_back(group_);
        group_ = &siblings.back();
        names_.push_back(read.name);
        groupName_ = read.name;
        haveGroup_ = true;
        return true;
    }

    void EndGroup() {
        // An end without a start is ignored.
        if (open_.empty()) return;
        group_ = open_.back();
        open_.pop_back();
        names_.pop_back();
        haveGroup_ = !names_.empty();
        // After B closes inside A, objects are filed under A again; after A closes they get no map
        // entry.
        groupName_ = haveGroup_ ? names_.back() : std::string();
    }

    RWSfile* file_;
    RwByteStream* stream_;
    int total_;
    bool ownList_ = false;
    RWSfile::Group* group_ = nullptr;
    // The groups to return to, outermost first, with null at the bottom for the top level; as deep
    // as names_.
    std::vector<RWSfile::Group*> open_;
    std::vector<std::string> names_;
    std::string groupName_;
    // Kept apart from groupName_, since a group with an empty name still files its objects under
    // that name.
    bool haveGroup_ = false;
    std::string damage_;
};

int RWSfile::CountChunks(RwByteStream** stream, const std::string& path) {
    int count = 0;
    RwChunkHeader header;
    while (RwChunkHead_Read(*stream, &header)) {
        ++count;
        // The length in this header is not used: the player has to be read, then thrown away, to
        // find where the next chunk starts.
        if (header.type == kChunkPlayer) {
            if (Rt2dPlayer* player = Rt2dPlayer_StreamRead(nullptr, *stream))
                Rt2dPlayer_Destroy(player);
        } else if (!RwByteStream_Skip(*stream, header.length)) {
            // The cut-off chunk is already counted, as the walk will meet its header too.
            break;
        }
    }
    // Counting used the stream up, so the walk needs a new one; the caller gets null when the path
    // does not open again.
    RwByteStream_Close(*stream, nullptr);
    *stream = RwByteStream_Open(RW_STREAM_FILENAME, RW_STREAM_READ, path.c_str());
    return count;
}

bool RWSfile::ReadChunks(RwByteStream** stream, const std::string& path) {
    const int total = CountChunks(stream, path);
    RtNamedSet* keptUv = RtNamedSetKind_GetCurrent(&RpUVAnimDictKind);
    if (*stream) {
        SceneChunkWalk walk(this, *stream, total);
        walk.Run();
        if (!walk.Damage().empty()) ReportLoadFailure("scene file", path, walk.Damage());
    }
    RtNamedSetKind_SetCurrent(&RpUVAnimDictKind, keptUv);
    return true;
}
