#pragma once
// An emitter of classes the emitter extension reads from scene files: a
// point list of 2 points with normals and one colour key, its particles with
// position, velocity, colour and the key state. Header only: users link
// engine_plugins themselves.

#include "engine/plugins/emitter_ext.h"
#include "engine/plugins/particle_emitter.h"

namespace test {

// Point 1 and its normal, and the key's time and red.
inline constexpr RwVec3 kExtensionPoint{7.5f, 0.0f, 0.0f};
inline constexpr RwVec3 kExtensionNormal{0.0f, 0.0f, 1.0f};
inline constexpr float kExtensionKeyTime = 0.375f;
inline constexpr float kExtensionKeyRed = 99.0f;
// Class id: point-list emission and key ramps.
inline constexpr uint32_t kExtensionClassId = (1u << 16) | 0x200;

// Null when the engine is out of memory.
inline RpEmitter* ExtensionEmitter() {
    const int32_t particleIds[] = {0, rpPARTICLEPOSITION, rpPARTICLEVELOCITY, rpPARTICLECOLOUR,
                                   rpEMITTEREXTCOLOURKEYS};
    const int32_t particleSizes[] = {16, 12, 12, 32, 4 + 36};
    RpPropTable* particleTable = RpPropTable_Obtain(5, particleIds, particleSizes);
    RpParticleClass* particleClass = RpParticleClass_Create();
    if (!particleTable || !particleClass) return nullptr;
    RpParticleClass_SetPropTable(particleClass, particleTable);
    RpPropTable_Release(particleTable);
    particleClass->id = 0x200;
    RpEmitterExt_ParticleClassHook(particleClass);
    const int32_t emitterIds[] = {0,
                                  rpEMITTERSTANDARD,
                                  rpEMITTERCOLOUR,
                                  rpEMITTERBATCHLINK,
                                  rpEMITTEREXTPOINTLIST,
                                  rpEMITTEREXTCOLOURKEYS};
    const int32_t emitterSizes[] = {40, 172, 64, 52, 24 + 24 * 2, 20 + 40};
    RpPropTable* emitterTable = RpPropTable_Obtain(6, emitterIds, emitterSizes);
    RpEmitterClass* emitterClass = RpEmitterClass_Create();
    if (!emitterTable || !emitterClass) return nullptr;
    RpEmitterClass_SetPropTable(emitterClass, emitterTable);
    RpPropTable_Release(emitterTable);
    emitterClass->id = int32_t(kExtensionClassId);
    RpEmitterExt_EmitterClassHook(emitterClass);
    RpEmitter* emitter = RpEmitter_Alloc(emitterClass, 0);
    RpEmitterClass_Release(emitterClass);
    if (emitter) RpEmitter_SetParticleClass(emitter, particleClass, 64);
    RpParticleClass_Release(particleClass);
    if (!emitter) return nullptr;
    auto* list =
        static_cast<RpEmitterExtPointList*>(RpEmitter_GetProp(emitter, rpEMITTEREXTPOINTLIST));
    list->useNormals = 1;
    RpEmitterExt_Points(list)[1] = kExtensionPoint;
    RpEmitterExt_Normals(list)[1] = kExtensionNormal;
    auto* keys = reinterpret_cast<float*>(
        static_cast<uint8_t*>(RpEmitter_GetProp(emitter, rpEMITTEREXTCOLOURKEYS)) + 20);
    keys[0] = kExtensionKeyTime;
    keys[2] = kExtensionKeyRed;
    return emitter;
}

}  // namespace test
