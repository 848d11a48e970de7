// movie_frames: a 640 x 480 movie's frames decoded, converted and copied into
// the player's tiles (six on a device of 256-texel textures without other
// sizes), against FFmpeg decoding the same frames alone.

#include <unistd.h>

#include <cstdio>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "bench/pair.h"
#include "framework/app/movie_textures.h"
#include "platform/movie/bink.h"
#include "tests/support/movie_data.h"
#include "tests/support/recording_backend.h"

namespace bench {
namespace {

constexpr uint32_t kFrames = 30;

// The frames through libavformat and libavcodec only.
class PlainDecoder {
public:
    ~PlainDecoder() { Close(); }
    // Also serves as a rewind: it closes what is open and starts again at the first frame. After a
    // failure the members reached so far stay set until the next Close.
    bool Open(const std::string& path) {
        Close();
        const AVCodec* codec = nullptr;
        // Each step needs the one before it, and the short circuit stops at the first failure. A
        // negative stream index means the file has no usable video stream.
        if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) != 0 ||
            avformat_find_stream_info(format_, nullptr) < 0 ||
            (stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)) < 0)
            return false;
        decoder_ = avcodec_alloc_context3(codec);
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        // The thread count has to be set before avcodec_open2, which reads it; the comma
        // expression then yields the result of the open. One thread keeps the baseline's decoding
        // on the calling thread.
        return decoder_ && packet_ && frame_ &&
               avcodec_parameters_to_context(decoder_, format_->streams[stream_]->codecpar) >= 0 &&
               (decoder_->thread_count = 1, avcodec_open2(decoder_, codec, nullptr) == 0);
    }
    // The next picture; false at the end.
    bool Next() {
        // Asks for a finished picture first and feeds the decoder only when none is ready, since
        // one packet need not yield one picture.
        for (;;) {
            const int received = avcodec_receive_frame(decoder_, frame_);
            if (received == 0) return true;
            if (received == AVERROR_EOF) return false;
            if (av_read_frame(format_, packet_) < 0) {
                // The null packet starts draining: pictures the decoder still holds come out on
                // later rounds, and after them AVERROR_EOF ends the loop.
                avcodec_send_packet(decoder_, nullptr);
                continue;
            }
            if (packet_->stream_index == stream_) avcodec_send_packet(decoder_, packet_);
            // av_read_frame hands over a reference with each packet, so packets of other streams
            // must be released too.
            av_packet_unref(packet_);
        }
    }

private:
    // The FFmpeg free functions accept null and reset the pointers they are given, so this works
    // on a new, half-opened or already closed decoder.
    void Close() {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&decoder_);
        avformat_close_input(&format_);
    }
    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
};

// Owns both interfaces and releases the device before the Direct3D object that created it.
struct Device {
    d3d9::IDirect3D9* d3d = nullptr;
    d3d9::IDirect3DDevice9* device = nullptr;
    ~Device() {
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
    bool Open() {
        d3d9::RecordingRig& rig = test::RecordingBackend_Use();
        // The caps are changed before the Direct3D object is created. With sides limited to 256, a
        // 640 x 480 picture needs three tiles across and two down, which makes the six.
        rig.script.profile.caps.TextureCaps &= ~d3d9::D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
        rig.script.profile.caps.MaxTextureWidth = rig.script.profile.caps.MaxTextureHeight = 256;
        d3d = d3d9::Direct3DCreate9(d3d9::D3D_SDK_VERSION);
        d3d9::D3DPRESENT_PARAMETERS params{};
        params.BackBufferWidth = 640;
        params.BackBufferHeight = 480;
        params.Windowed = 1;
        params.BackBufferCount = 1;
        params.SwapEffect = d3d9::D3DSWAPEFFECT_COPY;
        params.BackBufferFormat = d3d9::D3DFMT_A8R8G8B8;
        return d3d && d3d->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, nullptr,
                                        d3d9::D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                        &device) == d3d9::D3D_OK;
    }
};

// The top-left pixel of the first tile.
uint32_t FirstPixel(const MovieTextureSet& set) {
    d3d9::D3DLOCKED_RECT locked{};
    if (d3d9::FAILED(set.textures[0]->LockRect(0, &locked, nullptr, 0))) return 0;
    // The pixel is copied out while the lock is held, as pBits is valid only until UnlockRect.
    const uint32_t pixel = *static_cast<const uint32_t*>(locked.pBits);
    set.textures[0]->UnlockRect(0);
    return pixel;
}

void MovieFrames(benchmark::State& state, int64_t) {
    const uint32_t width = Smoke() ? 64 : 640, height = Smoke() ? 48 : 480;
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/velloran-bench-XXXXXX";
    if (!mkdtemp(folder)) return state.SkipWithError("no folder");
    const std::string path = std::string(folder) + "/movie.bik";
    // Declared ahead of the context and texture set, and released only when the function returns,
    // after both have been closed below.
    Device device;
    MovieContext context{};
    MovieTextureSet set{};
    uint32_t types[kMovieSurfaceTypeCount];
    Movie_FillSurfaceTypes(types);
    bink::HBINK movie = nullptr;
    PlainDecoder plain;
    // The chain stops at the first failure, and each later step relies on earlier ones: the file
    // must exist before either decoder opens it, and the context needs the device.
    const bool ready = test::WriteSolidMovie(path, {width, height, kFrames, 30, 0}) &&
                       device.Open() && MovieContext_Open(&context, device.device) &&
                       MovieTextureSet_Create(&set, context, width, height, false) &&
                       (movie = bink::BinkOpen(path.c_str(), 0)) && plain.Open(path);
    bool same = false;
    if (ready && bink::BinkDoFrame(movie) == 0) {
        MovieTextureSet_CopyFrame(set, movie, types);
        // The first picture is checked in the tiles before timing begins. The plain decoder also
        // takes one picture here, so both sides have passed the first frame when the loop starts.
        same = test::NearColour(FirstPixel(set), test::MovieColour(0)) && plain.Next();
    }
    if (same) {
        PairClock clock;
        for (auto _ : state) {
            // The benchmark may run more iterations than the movie has frames, so the file is
            // reopened at its end. Neither that nor the step to the next frame is inside the timed
            // call.
            if (movie->FrameNum >= movie->Frames) {
                bink::BinkClose(movie);
                movie = bink::BinkOpen(path.c_str(), 0);
            }
            bink::BinkNextFrame(movie);
            state.SetIterationTime(clock.Engine([&] {
                bink::BinkDoFrame(movie);
                MovieTextureSet_CopyFrame(set, movie, types);
            }));
            bool decoded = false;
            clock.Baseline([&] { decoded = plain.Next(); });
            // At the end of the file the plain decoder is reopened outside the clock, and the
            // picture is then taken in a second timed call, so each iteration still asks for one
            // frame.
            if (!decoded) {
                plain.Open(path);
                clock.Baseline([&] { plain.Next(); });
            }
        }
        ReportRates(state, clock, 1.0, "frames/s");
    }
    // Reached after a failed set-up as well, which is why the error is reported last. The file
    // goes before the folder because rmdir removes only an empty one.
    bink::BinkClose(movie);
    MovieTextureSet_Destroy(&set);
    MovieContext_Close(&context);
    std::remove(path.c_str());
    rmdir(folder);
    if (!same) state.SkipWithError("the movie's first picture did not reach the tiles");
}

}  // namespace

void RegisterMovieBenchmarks() { Register("movie_frames", MovieFrames, 0); }

}  // namespace bench
