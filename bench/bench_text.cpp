// Localised texts and drawn text: GetText with two arguments beside a bare
// map lookup and copy of the same text, and glyph quads printed into
// "Layer_2D" beside the same vertex and index bytes written into a plain
// buffer.

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/png_reader.h"
#include "framework/app/layer_2d.h"
#include "framework/app/text_table.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "platform/d3d9/recording/recording.h"
#include "tests/support/file_fixture.h"
#include "tools/mkdata/data_directory.h"

namespace bench {
namespace {

constexpr int kGroups = 64;  // 64 x 256 keys, as many as a full table holds
constexpr int kCalls = 1000;
// The key whose text is checked before the timing.
constexpr TextKey kCheckedKey{300};
const std::u16string kTemplate = u"%s owns %d shops in the city";

// The table's file: one line a key.
std::string TableBytes() {
    std::string bytes;
    for (int group = 0; group < kGroups; ++group) {
        for (int entry = 0; entry < 256; ++entry) {
            std::string line = std::to_string(group) + " " + std::to_string(entry) + " Name ";
            std::u16string text = std::u16string(line.begin(), line.end()) + kTemplate + u"\r\n";
            for (char16_t c : text) bytes += {static_cast<char>(c), static_cast<char>(c >> 8)};
        }
    }
    return bytes;
}

void GetText(benchmark::State& state, int64_t) {
    const std::string bytes = TableBytes();
    Unicode::ReadTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::map<int32_t, std::u16string> plain;
    for (int key = 0; key < kGroups * 256; ++key) plain[key] = kTemplate;
    const std::u16string owner = u"Velloran";
    if (Unicode::GetText(kCheckedKey, owner, 4) != u"Velloran owns 4 shops in the city")
        return state.SkipWithError("the table answered another text");
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            for (int i = 0; i < kCalls; ++i)
                benchmark::DoNotOptimize(
                    Unicode::GetText(TextKey{(i * 97) % (kGroups * 256)}, owner, i));
        }));
        clock.Baseline([&] {
            for (int i = 0; i < kCalls; ++i)
                benchmark::DoNotOptimize(
                    std::u16string(plain.find((i * 97) % (kGroups * 256))->second));
        });
    }
    ReportRates(state, clock, kCalls / 1e6, "Mcalls/s");
}

constexpr int kPrints = 100;
const std::u16string kLine = u"The quick brown fox jumps over the lazy dog, 0123456789 times!!";

// The fonts the data generator writes, in a folder the engine's file
// system is rooted at and the current directory while it lives.
class FontFolder {
public:
    FontFolder() : previous_(std::filesystem::current_path()) {
        if (!Mkdata_WriteFonts(tree_.root())) return;
        std::filesystem::current_path(tree_.root());
        ok_ = test::MountTree(tree_) != nullptr;
    }
    ~FontFolder() {
        RwFileSys_CloseManager();
        std::filesystem::current_path(previous_);
    }
    bool ok() const { return ok_; }

private:
    test::TempTree tree_;
    std::filesystem::path previous_;
    bool ok_ = false;
};

// The quads a print of the line writes, laid out by hand into a buffer.
// Answers the pen's end.
float WriteQuads(std::vector<RwDxIm2DVertex>& vertices, std::vector<uint16_t>& indices,
                 const BitmapFont& font) {
    size_t n = 0;
    float pen = 0.0f;
    for (char16_t c : kLine) {
        const FontGlyph* g = BitmapFont_FindGlyph(font, c);
        if (!g) continue;
        const float w = (g->rightU - g->leftU) * float(font.textureWidth);
        const float h = (g->bottomV - g->topV) * float(font.textureHeight);
        RwDxIm2DVertex* v = &vertices[4 * n];
        v[0] = {pen, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu, g->leftU, g->topV};
        v[1] = {pen + w, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu, g->rightU, g->topV};
        v[2] = {pen, h, 0.0f, 1.0f, 0xFFFFFFFFu, g->leftU, g->bottomV};
        v[3] = {pen + w, h, 0.0f, 1.0f, 0xFFFFFFFFu, g->rightU, g->bottomV};
        const uint16_t k = uint16_t(4 * n);
        uint16_t* i = &indices[6 * n];
        i[0] = k, i[1] = uint16_t(k + 1), i[2] = uint16_t(k + 2);
        i[3] = uint16_t(k + 2), i[4] = uint16_t(k + 1), i[5] = uint16_t(k + 3);
        pen += w - float(font.border);
        ++n;
    }
    return pen;
}

void TextPrint(benchmark::State& state, int64_t) {
    EngineSession session(Device::recording);
    FontFolder folder;
    if (!session.Started() || !folder.ok() || !LayerManager::Init())
        return state.SkipWithError("engine, fonts or layers did not start");
    RwBitmap_RegisterFormat("png", RwBitmap_ReadPng, nullptr);
    int font = Font_Load("Misc/Textures/tx8_font_tahoma8");
    Font_Select(font);
    ImmediateLayer2D* layer = GetLayer2D();
    const BitmapFont* loaded = Font_Get(font);
    if (!loaded || !layer) return state.SkipWithError("no font");
    std::vector<RwDxIm2DVertex> vertices(4 * kLine.size());
    std::vector<uint16_t> indices(6 * kLine.size());
    const int32_t glyphs = int32_t(kLine.size());
    // The hand-made layout covers the width the print measures.
    if (std::fabs(WriteQuads(vertices, indices, *loaded) - Text_GetWidth(kLine.c_str())) > 1e-3f)
        return state.SkipWithError("the quads differ from the print's");
    PairClock clock;
    for (auto _ : state) {
        layer->BeginFrame();
        state.SetIterationTime(clock.Engine([&] {
            for (int i = 0; i < kPrints; ++i) Text_PrintN(10.0f, float(i), kLine.c_str(), glyphs);
        }));
        // Untimed: the layer draws and empties its batch list, as each frame.
        layer->Render();
        d3d9::Recording().log.Clear();
        clock.Baseline([&] {
            for (int i = 0; i < kPrints; ++i) {
                WriteQuads(vertices, indices, *loaded);
                benchmark::DoNotOptimize(vertices.data());
                benchmark::ClobberMemory();
            }
        });
    }
    ReportRates(state, clock, double(kPrints) * glyphs / 1e6, "Mquads/s");
    Font_ReleaseAll();
    LayerManager::Shutdown();
}

}  // namespace

void RegisterTextBenchmarks() {
    Register("get_text", GetText, 0);
    Register("text_print", TextPrint, 0);
}

}  // namespace bench
