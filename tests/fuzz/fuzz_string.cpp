// Fuzz target: string chunks, into a new buffer and into a small one.

#include "engine/core/kernel.h"
#include "engine/core/string_chunk.h"
#include "harness.h"

namespace {

void read(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (char* text = RwString_ReadChunk(nullptr, input.get())) RwKernel_Free(text);
    char name[32];
    RwString_ReadChunk(name, input.get(), sizeof name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::Run(data, size, read);
}
