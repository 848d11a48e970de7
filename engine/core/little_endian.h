#pragma once
// Stored values are little-endian with explicit widths whatever the host is:
// these read and write one value at a byte address, one byte at a time.

#include <bit>
#include <cstdint>

inline uint16_t RwLE_GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t RwLE_GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline int16_t RwLE_GetI16(const uint8_t* p) { return static_cast<int16_t>(RwLE_GetU16(p)); }
inline int32_t RwLE_GetI32(const uint8_t* p) { return static_cast<int32_t>(RwLE_GetU32(p)); }
inline float RwLE_GetF32(const uint8_t* p) { return std::bit_cast<float>(RwLE_GetU32(p)); }

inline void RwLE_PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void RwLE_PutU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline void RwLE_PutI16(uint8_t* p, int16_t v) { RwLE_PutU16(p, static_cast<uint16_t>(v)); }
inline void RwLE_PutI32(uint8_t* p, int32_t v) { RwLE_PutU32(p, static_cast<uint32_t>(v)); }
inline void RwLE_PutF32(uint8_t* p, float v) { RwLE_PutU32(p, std::bit_cast<uint32_t>(v)); }
