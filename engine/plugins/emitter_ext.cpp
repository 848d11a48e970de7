/*
 * Turns the bits of a class id into the callback sets of an emitter or particle class. Attaching
 * registers the extension and then installs two hooks. The emitter hook gathers the groups that
 * the id selects, has the class filled with the standard callbacks, and merges both into new sets
 * that it gives back to the class. The particle hook does the same for update callbacks alone.
 * Both hooks test the sub-emission, key and flip-book bits in the same order, so these groups
 * follow one sequence on both sides.
 */
#include "engine/plugins/emitter_ext.h"

#include "engine/core/kernel.h"
#include "engine/plugins/emitter_ext_offsets.h"
#include "engine/plugins/particle_std.h"
#include "engine/plugins/particle_system_state.h"

namespace {

// At most one type group, since the type is a single number, plus sub-emission, keys and
// flip-book. The emitter hook sizes its arrays from this, so a further group needs it raised.
constexpr int32_t kMaxGroups = 4;

// The emitter-type group chosen by bits 16-23 of the class id; false for none.
bool typeGroup(uint32_t id, RpEmitterCallbacks* group) {
    *group = RpEmitterCallbacks{};
    // The type is a number, not a mask. Id 0x20900 has type 2, the disc, while its low bits 0x800
    // and 0x100 make the emitter hook add the flip-book and sub-emission groups.
    switch ((id >> 16) & 0xFF) {
        case rpEMITTEREXTTYPEPOINTLIST:
            group->emit = RpEmitterExt_PointListEmit;
            group->create = RpEmitterExt_PointListCreate;
            group->streamRead = RpEmitterExt_PointListStreamRead;
            group->streamWrite = RpEmitterExt_PointListStreamWrite;
            group->streamSize = RpEmitterExt_PointListStreamSize;
            group->clone = RpEmitterExt_PointListClone;
            return true;
        case rpEMITTEREXTTYPEDISC:
        case rpEMITTEREXTTYPESPHERE:
            // Disc and sphere differ just in how they emit and share streaming and cloning. Their
            // create entry stays null from the reset above, so mergeEntry passes over it.
            group->emit = ((id >> 16) & 0xFF) == rpEMITTEREXTTYPEDISC ? RpEmitterExt_DiscEmit
                                                                      : RpEmitterExt_SphereEmit;
            group->streamRead = RpEmitterExt_ShapeStreamRead;
            group->streamWrite = RpEmitterExt_ShapeStreamWrite;
            group->streamSize = RpEmitterExt_ShapeStreamSize;
            group->clone = RpEmitterExt_ShapeClone;
            return true;
        default:
            return false;
    }
}

// The initialisers are positional and must follow the member order of RpEmitterCallbacks. A
// nullptr takes no slot in the merge.
constexpr RpEmitterCallbacks kSubGroup = {RpEmitterExt_SubEmit,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          RpEmitterExt_SubStreamRead,
                                          RpEmitterExt_SubStreamWrite,
                                          RpEmitterExt_SubStreamSize,
                                          RpEmitterExt_SubClone};

// Unlike sub-emission, this group needs a create callback: it sets the key counts and state
// offsets in the headers.
constexpr RpEmitterCallbacks kKeyGroup = {RpEmitterExt_KeysEmit,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          RpEmitterExt_KeysCreate,
                                          nullptr,
                                          RpEmitterExt_KeysStreamRead,
                                          RpEmitterExt_KeysStreamWrite,
                                          RpEmitterExt_KeysStreamSize,
                                          RpEmitterExt_KeysClone};

constexpr RpEmitterCallbacks kFlipGroup = {RpEmitterExt_FlipEmit,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           RpEmitterExt_FlipCreate,
                                           nullptr,
                                           RpEmitterExt_FlipStreamRead,
                                           RpEmitterExt_FlipStreamWrite,
                                           RpEmitterExt_FlipStreamSize,
                                           RpEmitterExt_FlipClone};

// Per entry: the standard callback in set 0, then the groups' callbacks of
// that entry in group order, packed without gaps.
template <typename Entry>
void mergeEntry(Entry RpEmitterCallbacks::*entry, const RpEmitterCallbacks* groups,
                int32_t groupCount, RpEmitterCallbacks* sets) {
    // Slot 0 belongs to the standard callback, and the count restarts for each entry, so a set
    // does not stand for one group. With point list, sub-emission and keys, the create entries
    // become standard, point list, keys, then null, because sub-emission has none.
    int32_t next = 1;
    for (int32_t g = 0; g < groupCount; ++g)
        if (groups[g].*entry) sets[next++].*entry = groups[g].*entry;
}

}  // namespace

int RpEmitterExt_Attach() {
    // A negative result leaves both hooks uninstalled and reports 0.
    if (RwKernel_RegisterExtension(0, RP_EMITTER_EXT_OWNER, RpEmitterExt_Open, nullptr) < 0)
        return 0;
    RpParticleSys_SetEmitterClassHook(RpEmitterExt_EmitterClassHook);
    RpParticleSys_SetParticleClassHook(RpEmitterExt_ParticleClassHook);
    return 1;
}

RpEmitterClass* RpEmitterExt_EmitterClassHook(RpEmitterClass* emitterClass) {
    RpEmitterCallbacks groups[kMaxGroups];
    int32_t groupCount = 0;
    const auto id = uint32_t(emitterClass->id);
    // A false result still clears the slot, but the count stays put, so the next group chosen
    // overwrites it.
    if (typeGroup(id, &groups[groupCount])) ++groupCount;
    if (id & RP_EMITTER_EXT_SUB_BIT) groups[groupCount++] = kSubGroup;
    // Any one of the three key bits adds the group, and several still add it once. Its callbacks
    // then go by which key properties the emitter has, not by the single bits.
    if (id & RP_EMITTER_EXT_KEY_BITS) groups[groupCount++] = kKeyGroup;
    if (id & RP_EMITTER_EXT_FLIP_BIT) groups[groupCount++] = kFlipGroup;
    RpEmitterCallbacks sets[1 + kMaxGroups] = {};
    // This must come before the copy into set 0, which reads the standard callbacks back out of
    // the class.
    if (!RpEmitterClass_StandardCallbacks(emitterClass)) return nullptr;
    sets[0] = emitterClass->sets[0];
    mergeEntry(&RpEmitterCallbacks::emit, groups, groupCount, sets);
    mergeEntry(&RpEmitterCallbacks::updateBegin, groups, groupCount, sets);
    mergeEntry(&RpEmitterCallbacks::updateEnd, groups, groupCount, sets);
    mergeEntry(&RpEmitterCallbacks::renderBegin, groups, groupCount, sets);
    mergeEntry(&RpEmitterCallbacks::renderEnd, groups, groupCount, sets);
    mergeEntry(&RpEmitterCallbacks::create, groups, groupCount, sets);
    mergeEntry(&RpEmitterCallbacks::destroy, groups, groupCount, sets);
    // Read, write and size are merged in the same group order, so the data blocks line up between
    // writing and reading as long as each group supplies all three.
    mergeEntry(&RpEmitterCallbacks::streamRead, groups, groupCount, sets);
    mergeEntry(&RpEmitterCallbacks::streamWrite, groups, groupCount, sets);
    mergeEntry(&RpEmitterCallbacks::streamSize, groups, groupCount, sets);
    mergeEntry(&RpEmitterCallbacks::clone, groups, groupCount, sets);
    return RpEmitterClass_SetCallbacks(emitterClass, 1 + groupCount, sets);
}

RpParticleClass* RpEmitterExt_ParticleClassHook(RpParticleClass* particleClass) {
    // Room for the standard update and the three bit-selected ones; emitter types add no particle
    // update. Id 0xA00 gives standard, keys, flip-book and a count of 3.
    RpParticleCallbacks sets[4] = {};
    sets[0].update = RpStdParticle_Update;
    int32_t count = 1;
    const auto id = uint32_t(particleClass->id);
    if (id & RP_EMITTER_EXT_SUB_BIT) sets[count++].update = RpEmitterExt_SubUpdate;
    if (id & RP_EMITTER_EXT_KEY_BITS) sets[count++].update = RpEmitterExt_KeysUpdate;
    if (id & RP_EMITTER_EXT_FLIP_BIT) sets[count++].update = RpEmitterExt_FlipUpdate;
    return RpParticleClass_SetCallbacks(particleClass, count, sets);
}
