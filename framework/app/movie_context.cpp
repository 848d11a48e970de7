/*
 * Chooses the texture formats for a movie's pictures and holds the Direct3D references that go
 * with them. MovieContext_Open tries a fixed preference list against the adapter's display format,
 * once for opaque pictures and once for those with alpha, and succeeds only if both searches find
 * a format. MovieContext_Close gives the references back.
 */
#include "framework/app/movie_textures.h"

#include <cstddef>
#include <iterator>

using namespace d3d9;

namespace {

struct Candidate {
    D3DFORMAT format;
    uint32_t surfaceIndex;
    uint32_t bytes;
};

// Tried in order; the last three have alpha.
constexpr Candidate kCandidates[] = {
    {D3DFMT_X8R8G8B8, 0, 4}, {D3DFMT_R8G8B8, 8, 3},   {D3DFMT_R5G6B5, 3, 2},
    {D3DFMT_X1R5G5B5, 2, 2}, {D3DFMT_A8R8G8B8, 1, 4}, {D3DFMT_A4R4G4B4, 5, 2},
    {D3DFMT_A1R5G5B5, 4, 2},
};
// Index of the first alpha entry above; it must follow any change to that table. The opaque search
// starts at 0 and may still end on an alpha format.
constexpr size_t kFirstAlpha = 4;

// The result points into the constant table, so it stays valid; null means no format was accepted.
const Candidate* FirstAccepted(IDirect3D9* direct3d, D3DFORMAT display, size_t first) {
    for (size_t i = first; i < std::size(kCandidates); ++i)
        if (SUCCEEDED(direct3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, 0, D3DRTYPE_TEXTURE,
                                                  kCandidates[i].format)))
            return &kCandidates[i];
    return nullptr;
}

}  // namespace

void Movie_FillSurfaceTypes(uint32_t (&types)[kMovieSurfaceTypeCount]) {
    constexpr uint32_t kTypes[kMovieSurfaceTypeCount] = {3, 5, 9, 10, 8, 7, 4, 6, 1, 2};
    for (uint32_t i = 0; i < kMovieSurfaceTypeCount; ++i) types[i] = kTypes[i];
}

bool MovieContext_Open(MovieContext* context, IDirect3DDevice9* device) {
    *context = {};
    IDirect3D9* direct3d = nullptr;
    // GetDirect3D adds a reference, which each later exit must release or hand to the context.
    if (!device || FAILED(device->GetDirect3D(&direct3d))) return false;
    D3DDISPLAYMODE mode{};
    D3DCAPS9 caps{};
    const Candidate* opaque = nullptr;
    const Candidate* alpha = nullptr;
    if (SUCCEEDED(direct3d->GetAdapterDisplayMode(0, &mode)) &&
        SUCCEEDED(device->GetDeviceCaps(&caps))) {
        opaque = FirstAccepted(direct3d, mode.Format, 0);
        alpha = FirstAccepted(direct3d, mode.Format, kFirstAlpha);
    }
    if (!opaque || !alpha) {
        direct3d->Release();
        return false;
    }
    // Taken only once nothing can fail any more, so the failure path has just the one reference to
    // release.
    device->AddRef();
    *context = {direct3d,
                device,
                opaque->format,
                opaque->bytes,
                opaque->surfaceIndex,
                alpha->format,
                alpha->bytes,
                alpha->surfaceIndex,
                (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0};
    return true;
}

// Works on a context whose Open failed, as that is left cleared, and a second call does nothing.
void MovieContext_Close(MovieContext* context) {
    if (context->device) context->device->Release();
    if (context->direct3d) context->direct3d->Release();
    *context = {};
}
