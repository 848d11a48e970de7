// A menu page's press test: the bit of its hit mask under the pointer
// against the walk over the page's figures (each figure's inverse matrix,
// then its triangles) that the mask replaces, on the same 400 x 300 page of
// 48 buttons and a frame, at the same pointer positions.

#include <memory>
#include <vector>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "bench/toolkit_2d.h"
#include "engine/2d/kit.h"
#include "engine/2d/node.h"
#include "engine/2d/player.h"
#include "engine/core/stream.h"
#include "engine/world/random.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"
#include "framework/ui/menu_page.h"
#include "tests/support/anm_data.h"

namespace bench {
namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kPageWidth = 400;
constexpr int32_t kPageHeight = 300;
constexpr int32_t kPresses = 4096;
constexpr int32_t kMaskRounds = 256;

class BenchVideo : public VideoSubsystem {
public:
    int GetWidth() override { return kWidth; }
    int GetHeight() override { return kHeight; }
};

class BenchPage : public MenuPage {
public:
    int GetID() override { return 0x8001; }
};

// A frame round the page and 8 x 6 buttons of 40 x 30, in page pixels.
test::PlayerData Page() {
    test::PlayerData data;
    data.bounds = {0, 0, float(kPageWidth), float(kPageHeight)};
    std::vector<test::NodeData> children;
    std::vector<std::vector<test::ElementData>> shapes;
    auto box = [](float x, float y, float w, float h) {
        return test::FilledBox(x, -(y + h), x + w, -y);
    };
    for (const auto& bar :
         {box(0, 0, 400, 10), box(0, 290, 400, 10), box(0, 0, 10, 300), box(390, 0, 10, 300)}) {
        children.push_back(test::Figure(uint32_t(shapes.size())));
        shapes.push_back(bar);
    }
    for (int32_t row = 0; row < 6; ++row)
        for (int32_t column = 0; column < 8; ++column) {
            children.push_back(test::Figure(uint32_t(shapes.size())));
            shapes.push_back(
                box(20.0f + 46.0f * float(column), 20.0f + 44.0f * float(row), 40, 30));
        }
    data.scene = test::SceneData{test::Group(children), shapes};
    test::TrackData track;
    track.entries = {{{}, -1}};
    track.frames = {{0.0f, {}}};
    data.tracks = {track};
    return data;
}

Rt2dPlayer* ReadPage() {
    const test::ByteBuilder body = test::PlayerBody(Page());
    RwStreamMemory memory{const_cast<uint8_t*>(body.data()), uint32_t(body.size())};
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
    Rt2dPlayer* player = Rt2dPlayer_StreamRead(nullptr, stream);
    RwByteStream_Close(stream, nullptr);
    return player;
}

// The page at the screen's top-left corner, as its render places it.
void PlaceScene(Rt2dNode* scene) {
    Rt2dKit_PushMatrix();
    Rt2dKit_ResetMatrix();
    Rt2dNode_ResetMatrix(scene);
    Rt2dKit_ScaleMatrix(1.0f / float(kWidth), 1.0f / float(kHeight));
    Rt2dKit_TranslateMatrix(0.0f, float(kHeight));
    Rt2dGroup_UpdateMatrices(scene);
    Rt2dKit_PopMatrix();
}

// The mask the page's render over the key colour would give.
void BuildMask(BenchPage& page) {
    page.pageRect = {0.0f, 0.0f, float(kPageWidth), float(kPageHeight)};
    page.hitMaskWidth = kPageWidth;
    page.hitMaskHeight = kPageHeight;
    const size_t stride = (kPageWidth + 7) / 8;
    page.hitMask.assign(stride * kPageHeight, 0);
    for (int32_t y = 0; y < kPageHeight; ++y)
        for (int32_t x = 0; x < kPageWidth; ++x)
            if (page.FigureHit(x, y))
                page.hitMask[size_t(y) * stride + size_t(x / 8)] |= uint8_t(1u << (x % 8));
    page.hitMaskBuilt = true;
}

// The engine on the recording device with the 2D toolkit and player open.
class PageSession {
public:
    PageSession() { ok = engine_.Started() && kit_.Open(kWidth, kHeight); }

    bool ok = false;

private:
    EngineSession engine_{Device::recording, kWidth, kHeight};
    Toolkit2D kit_;
};

void MenuPress(benchmark::State& state, int64_t) {
    PageSession session;
    if (!session.ok) return state.SkipWithError("engine did not start");
    Rt2dPlayer* player = ReadPage();
    BenchVideo video;
    std::unique_ptr<MainFramework> app(CreateMainFramework(""));
    auto page = std::make_unique<BenchPage>();
    if (!player || !app) {
        if (player) Rt2dPlayer_Destroy(player);
        return state.SkipWithError("the page did not read");
    }
    app->video = &video;
    page->player = player;
    page->scene = Rt2dPlayer_GetScene(player);
    PlaceScene(page->scene);
    BuildMask(*page);
    std::vector<std::pair<int32_t, int32_t>> presses(kPresses);
    for (auto& p : presses)
        p = {int32_t(RpRandGen_Next() % kPageWidth), int32_t(RpRandGen_Next() % kPageHeight)};
    // The mask is so much cheaper that it tests every press kMaskRounds
    // times an iteration; each side's rate counts its own presses.
    int64_t agree = 0;
    PairClock clock;
    for (auto _ : state) {
        int32_t masked = 0, walked = 0;
        state.SetIterationTime(clock.Engine([&] {
            for (int32_t round = 0; round < kMaskRounds; ++round)
                for (const auto& [x, y] : presses) masked += page->HitMaskAllows(x, y);
            benchmark::DoNotOptimize(masked);
        }));
        clock.Baseline([&] {
            for (const auto& [x, y] : presses) walked += page->FigureHit(x, y);
            benchmark::DoNotOptimize(walked);
        });
        agree += masked == walked * kMaskRounds;
    }
    if (agree != int64_t(state.iterations())) state.SkipWithError("the mask and the walk disagree");
    const double iterations = double(state.iterations());
    Report(state, iterations * kMaskRounds * kPresses / clock.EngineSeconds(),
           iterations * kPresses / clock.BaselineSeconds(), "presses/s");
    page->player = nullptr;
    page->scene = nullptr;
    page.reset();
    app->video = nullptr;
    app->Shutdown();
    Rt2dPlayer_Destroy(player);
}

}  // namespace

void RegisterMenuBenchmarks() { Register("menu_press", MenuPress, 0); }

}  // namespace bench
