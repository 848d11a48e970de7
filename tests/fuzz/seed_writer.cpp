// Writes the seed corpus of every fuzz target into the folder given, one
// subfolder per target.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/chunk.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "harness.h"
#include "seeds.h"

namespace seeds {

namespace {

// The root that Save writes under; main sets it before any seed is written.
std::filesystem::path gFolder;

// Chunks whose bodies are chunks, entered by the walk.
bool holdsChunks(const RwChunkHeader& header) {
    // BodiesOf passes a header with only type and length filled in. The types named here are
    // entered whatever RwChunkHead_IsComplex answers for them.
    return RwChunkHead_IsComplex(&header) || header.type == RW_CHUNK_EXTENSION ||
           header.type == RW_CHUNK_NATIVE_TEXTURE || header.type == RW_CHUNK_TEXTURE_SET;
}

}  // namespace

Bytes Written(const std::function<bool(RwByteStream*)>& writer) {
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    const bool written = stream && writer(stream);
    RwStreamMemory memory{};
    // Closing hands the memory buffer over to this function, which copies it and frees it. The
    // close comes before the check of written, so a failed writer's buffer is released too; if the
    // stream never opened, memory stays zeroed and the copy is empty.
    if (stream) RwByteStream_Close(stream, &memory);
    Bytes bytes(memory.buffer, memory.buffer + memory.size);
    RwKernel_Free(memory.buffer);
    if (!written) fuzz::Fail("a seed writer failed");
    return bytes;
}

// Creates the target's subfolder on demand and replaces a seed of the same name, so names must be
// unique within a target.
void Save(const char* target, const char* name, const Bytes& bytes) {
    const std::filesystem::path folder = gFolder / target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) fuzz::Fail("a seed was not saved");
}

void SaveText(const char* target, const char* name, const std::string& text) {
    Save(target, name, Bytes(text.begin(), text.end()));
}

// Little-endian, lowest byte first: 04 03 02 01 reads as 0x01020304. Nothing checks the range, so
// four bytes must exist from the offset on.
uint32_t U32At(const Bytes& bytes, size_t offset) {
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
           uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
}

// The inverse of U32At, overwriting four bytes in place; the vector is not grown.
void PutU32(Bytes* bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*bytes)[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

std::vector<size_t> BodiesOf(const Bytes& bytes, uint32_t type) {
    std::vector<size_t> bodies;
    // Stops once less than a whole header remains, so a length that runs past the end simply ends
    // the walk.
    for (size_t offset = 0; offset + RW_CHUNK_HEADER_BYTES <= bytes.size();) {
        RwChunkHeader header{U32At(bytes, offset), U32At(bytes, offset + 4), 0, 0, 0};
        if (header.type == type) bodies.push_back(offset + RW_CHUNK_HEADER_BYTES);
        // For a chunk that holds chunks only the header is skipped, so the next turn reads its
        // first child. This visits the tree depth first without recursion, and a parent's body is
        // listed before those inside it.
        offset += RW_CHUNK_HEADER_BYTES + (holdsChunks(header) ? 0 : header.length);
    }
    return bodies;
}

// Counts from zero in the order of BodiesOf; too few chunks of the type fail the run, so a caller
// gets no made-up offset.
size_t BodyOf(const Bytes& bytes, uint32_t type, size_t n) {
    const std::vector<size_t> bodies = BodiesOf(bytes, type);
    if (n >= bodies.size()) fuzz::Fail("a seed lacks a chunk", type);
    return bodies[n];
}

}  // namespace seeds

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Both the folder and the engine must be ready before the first writer runs.
    seeds::gFolder = argv[1];
    fuzz::StartEngine();
    // First: they reopen the engine, which must hold nothing yet.
    seeds::WriteScenes();
    seeds::WriteShops();
    seeds::WriteStory();
    seeds::WriteEffects();
    seeds::WriteCore();
    seeds::WriteImages();
    seeds::WriteWorld();
    seeds::WriteText();
    seeds::WriteToolkit2d();
    seeds::WriteSkeletal();
    seeds::WriteDeltaShapes();
    seeds::WriteApp();
    seeds::WriteSound();
    seeds::WriteUi();
    seeds::WriteTutorial();
    seeds::WriteMovies();
    seeds::WriteCities();
    seeds::WriteGame();
    seeds::WriteBook();
    seeds::WriteImposters();
    seeds::WriteSaves();
    seeds::WriteModels();
    seeds::WritePlay();
    return 0;
}
