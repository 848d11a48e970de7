#pragma once
// The texture chunk (type 6): a texture's filter-and-addressing word, its
// name and mask name and its extensions; reading it finds or reads the
// texture by name.

#include <cstdint>

#include "engine/core/extension.h"

struct RwByteStream;
struct RwTex;

// Name buffers of texture chunks as read.
inline constexpr uint32_t RW_TEX_CHUNK_NAME_BYTES = 128;

// The stored word's bit 16: the mip levels were stored or read explicitly.
inline constexpr uint32_t RW_TEX_WORD_EXPLICIT_MIPS = 0x10000;

// Body length of the texture's chunk.
uint32_t RwTex_GetStreamSize(const RwTex* texture);
RwTex* RwTex_Write(RwTex* texture, RwByteStream* stream);
// The stream is positioned after the type-6 header.
RwTex* RwTex_ReadChunk(RwByteStream* stream);
// Gives a texture extension its stream callbacks; its offset, or -1.
int32_t RwTex_SetExtensionStream(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                 RwExtSizeFn size);

// The struct and the two string chunks of a texture chunk: the word with a
// missing V addressing taken from U, the name and the mask name (buffers of
// RW_TEX_CHUNK_NAME_BYTES). False on a failed read.
bool RwTex_ReadChunkHead(RwByteStream* stream, uint32_t* word, char* name, char* maskName);
