#pragma once
// The seed writer's parts: each writes the seeds of some targets with the
// engine's own writers (or, for formats the engine only reads, the smallest
// files those formats allow), plus the inputs that once broke a reader.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RwByteStream;
class XmlNode;

namespace seeds {

using Bytes = std::vector<uint8_t>;

// What the writer put into a memory stream; fails the run when it fails.
Bytes Written(const std::function<bool(RwByteStream*)>& writer);
// Saves one seed of the target.
void Save(const char* target, const char* name, const Bytes& bytes);
// Saves the text's bytes as a seed.
void SaveText(const char* target, const char* name, const std::string& text);
void PutU32(Bytes* bytes, size_t offset, uint32_t value);
uint32_t U32At(const Bytes& bytes, size_t offset);
// Offset of the body of the n-th chunk of the type, walking the chunk tree
// (chunks that hold chunks are entered, others stepped over).
size_t BodyOf(const Bytes& bytes, uint32_t type, size_t n = 0);
// Offsets of the bodies of every chunk of the type, in that walk's order.
std::vector<size_t> BodiesOf(const Bytes& bytes, uint32_t type);

// Beside the first element of each name under the parent (and, in turn, under
// that element): copies with every attribute at each edge value, one with no
// attributes and one repeating it.
void AddEdgeElements(XmlNode* parent);

// A delta-shape animation of two tracks inside a chunk of that plug-in.
Bytes DeltaShapeAnimation();

void WriteCore();
void WriteImages();
void WriteWorld();
void WriteText();
void WriteToolkit2d();
void WriteSkeletal();
void WriteDeltaShapes();
void WriteEffects();
void WriteApp();
// First: it reopens the engine, which must hold nothing yet.
void WriteScenes();
// After WriteScenes: the shops are written through its engine.
void WriteShops();
// After WriteScenes too: the cut-scenes are written through its engine.
void WriteStory();
void WriteSound();
void WriteUi();
void WriteTutorial();
void WriteMovies();
void WriteCities();
void WriteGame();
void WriteBook();
void WriteImposters();
void WriteModels();
void WriteSaves();
// The game-level targets' (seeds_play.cpp).
void WritePlay();

}  // namespace seeds
