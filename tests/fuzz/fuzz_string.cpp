// Fuzz target: string chunks, into a new buffer and into a small one.

#include "engine/core/kernel.h"
#include "engine/core/string_chunk.h"
#include "harness.h"

namespace {

void readString(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (char* text = RwString_ReadChunk(nullptr, input.get())) RwKernel_Free(text);
    char name[32];
    RwString_ReadChunk(name, input.get(), sizeof name);
}

}  // namespace

VELLORAN_FUZZ_TARGET(string) { return fuzz::Run(data, size, readString); }
