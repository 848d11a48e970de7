/*
 * Supplies the standard emitter and particle classes selected by a word of flags. An existing
 * class with that id is shared; otherwise the flags pick rows from a fixed property list, the rows
 * become a property table, and a new class is given that table and the standard callbacks. Both
 * getters run through one template and differ only in the list and functions they pass.
 */
#include "engine/plugins/particle_system.h"

namespace {

struct StandardProperty {
    uint32_t flag;  // 0: always present
    int32_t id;
    int32_t size;
};

// Row order is record order, since offsets are handed out in sequence. Flags 0x3 give header,
// standard and colour, with the colour 172 bytes behind the start of the standard property.
constexpr StandardProperty kEmitterProperties[] = {
    {0, rpEMITTERHEADER, RP_EMITTER_HEADER_BYTES},
    {0x1, rpEMITTERSTANDARD, 172},
    {0x2, rpEMITTERCOLOUR, 64},
    {0x4, rpEMITTERUVRECT, 64},
    {0x20, rpEMITTERBATCHLINK, 52},
    {0x40, rpEMITTERMATRIX, 116},
    {0x10, rpEMITTERSIZE, 32},
    {0x8, rpEMITTERROTATION, 16},
};

// The bits are not those of the emitter list: 0x8 selects the texture rectangle here but the
// rotation there.
constexpr StandardProperty kParticleProperties[] = {
    {0, rpPARTICLEHEADER, RP_PARTICLE_HEADER_BYTES},
    {0x40, rpPARTICLEVELOCITY, 12},
    {0x2, rpPARTICLEPOSITION, 12},
    {0x4, rpPARTICLECOLOUR, 32},
    {0x8, rpPARTICLEUVRECT, 32},
    {0x80, rpPARTICLEMATRIX, 64},
    {0x20, rpPARTICLESIZE, 32},
    {0x10, rpPARTICLEROTATION, 8},
};

template <size_t N>
RpPropTable* standardTable(const StandardProperty (&properties)[N], uint32_t flags) {
    // Sized for every row, so no combination of flags can overrun the arrays.
    int32_t ids[N];
    int32_t sizes[N];
    int32_t count = 0;
    for (const StandardProperty& p : properties)
        if (!p.flag || (flags & p.flag)) {
            ids[count] = p.id;
            sizes[count++] = p.size;
        }
    return RpPropTable_Obtain(count, ids, sizes);
}

// The class with the flags as id, else a new one on the standard table.
template <typename Class, size_t N>
Class* standardClass(Class* existing, Class* (*create)(), int (*release)(Class*),
                     const StandardProperty (&properties)[N], uint32_t flags,
                     Class* (*setTable)(Class*, RpPropTable*), Class* (*callbacks)(Class*)) {
    if (existing) {
        // The caller owns this reference, just as it owns a newly created class.
        ++existing->refCount;
        return existing;
    }
    RpPropTable* table = standardTable(properties, flags);
    if (!table) return nullptr;
    Class* created = create();
    if (created) {
        setTable(created, table);
        // The getters search by this id, so later requests with equal flags can share the class.
        created->id = int32_t(flags);
        if (!callbacks(created)) {
            release(created);
            created = nullptr;
        }
    }
    // Gives back the reference from standardTable, whether or not a class was made.
    RpPropTable_Release(table);
    return created;
}

}  // namespace

RpEmitterClass* RpEmitterClass_GetStandard(uint32_t flags) {
    return standardClass(RpEmitterClass_FindById(int32_t(flags)), RpEmitterClass_Create,
                         RpEmitterClass_Release, kEmitterProperties, flags,
                         RpEmitterClass_SetPropTable, RpEmitterClass_StandardCallbacks);
}

RpParticleClass* RpParticleClass_GetStandard(uint32_t flags) {
    return standardClass(RpParticleClass_FindById(int32_t(flags)), RpParticleClass_Create,
                         RpParticleClass_Release, kParticleProperties, flags,
                         RpParticleClass_SetPropTable, RpParticleClass_StandardCallbacks);
}
