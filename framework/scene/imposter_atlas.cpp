// Rendering an imposter's atlas from its model and storing it.

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/camera.h"
#include "engine/core/fault.h"
#include "engine/core/file_system.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/raster_format.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/surface_record.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/key_player.h"
#include "engine/world/clump.h"
#include "engine/world/light.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/imposter.h"
#include "framework/scene/imposter_file.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_xforms.h"
#include "framework/scene/shadows.h"
#include "framework/scene/texture_utilities.h"
#include "platform/win32/file_replace.h"

namespace {

constexpr int32_t kAtlasSide = 512;
// Each animation has half the width. Ten rows of 51 pixels use 510 of the 512 lines.
constexpr int32_t kAtlasHalfWidth = 256;
constexpr int32_t kAtlasCellWidth = 25;
constexpr int32_t kAtlasCellHeight = 51;
constexpr int32_t kAtlasRows = 10;
constexpr float kColumnAngle = 0.62831855f;  // 36 degrees
// The position in this array is also the atlas half and the index into the durations, so idle must
// stay first to match the walk offset used when drawing.
constexpr const char* kHalves[2] = {"idle01", "walk"};

// The animation registered under the text after the group name's last "_".
std::string AnimNameOf(const std::string& groupName) {
    // "man_idle01" gives "idle01", while a name without an underscore is used whole.
    const size_t cut = groupName.rfind('_');
    return cut == std::string::npos ? groupName : groupName.substr(cut + 1);
}

// Looks at top-level groups only and returns the first match. The pointer leads into the file's
// own list, so it must not outlive the file.
const RWSfile::Group* FindGroup(const RWSfile& file, const std::string& name) {
    for (const RWSfile::Group& group : file.groups)
        if (group.name == name) return &group;
    return nullptr;
}

bool FirstObject(const RWSfile::Group& group, int32_t kind, void** object) {
    // Only the group's first item counts; on failure the output pointer is left unchanged.
    if (group.items.empty() || group.items[0].kind != kind || !group.items[0].object) return false;
    *object = group.items[0].object;
    return true;
}

// The model of the group with its animations; false without its clump or
// either animation the atlas shows.
bool BuildModel(const RWSfile::Group& group, SceneModel* model) {
    void* clump = nullptr;
    if (!FirstObject(group, RWSfile::kClump, &clump) || !model->Init(static_cast<RpClump*>(clump)))
        return false;
    // Children whose first item is not an animation are passed over, so the check for both clips
    // at the end decides whether the model will do.
    for (const RWSfile::Group& child : group.children) {
        void* anim = nullptr;
        if (FirstObject(child, RWSfile::kAnimation, &anim))
            model->AddAnim(AnimNameOf(child.name), static_cast<RtKeyAnim*>(anim));
    }
    return model->HasAnim(kHalves[0]) && model->HasAnim(kHalves[1]);
}

// Over the bones when the skeleton plays an animation on a skin, else over
// the atomics' boxes.
RwBounds3 ModelBox(SceneModel* model) {
    const RpBoneTree* tree = model->boneTree;
    if (tree && tree->matrices && tree->player && tree->player->anim &&
        FindClumpSkin(model->clump)) {
        RwBounds3 box = EmptyBox();
        // Takes bone positions only, so the box does not include the thickness of the skin around
        // them.
        for (int32_t i = 0; i < tree->nodeCount; ++i) GrowBox(&box, tree->matrices[i].pos);
        return box;
    }
    RwBounds3 box{};
    GetClumpWorldBox(model->clump, &box);
    return box;
}

// The scene in which the atlas is rendered: the model lit by white
// ambient light, and the camera.
struct Studio {
    // Everything starts null so that Close can clean up after an Open that stopped at any point,
    // or never ran.
    RpWorld* world = nullptr;
    RpLight* light = nullptr;
    RwCamera* camera = nullptr;
    RwXform* frame = nullptr;
    RwSurface* colour = nullptr;
    RwSurface* depth = nullptr;
    RwSurface* colourWindow = nullptr;
    RwSurface* depthWindow = nullptr;
    RpClump* clump = nullptr;  // the model's, in the world once all is made

    bool Open(RpClump* model) {
        const RwBounds3 box{{100000.0f, 100000.0f, 10000.0f}, {-100000.0f, -100000.0f, -100000.0f}};
        world = RpWorld_Create(&box);
        light = RpLight_Create(RP_LIGHT_AMBIENT);
        camera = RwCamera_Create();
        frame = RwXform_Create();
        colour = RwSurface_Create(kAtlasSide, kAtlasSide, 32,
                                  uint32_t(RW_SURFACE_CAMERA_TEXTURE) | RW_FORMAT_8888);
        depth = RwSurface_Create(kAtlasSide, kAtlasSide, 0, RW_SURFACE_DEPTH);
        // The two windows have no pixels of their own; RenderCell points them at one cell of the
        // full surfaces at a time.
        colourWindow = RwSurface_Create(
            0, 0, 0, uint32_t(RW_SURFACE_CAMERA_TEXTURE) | RW_SURFACE_DONT_ALLOCATE);
        depthWindow =
            RwSurface_Create(0, 0, 0, uint32_t(RW_SURFACE_DEPTH) | RW_SURFACE_DONT_ALLOCATE);
        // Checked once after all creations. On failure the pieces already made stay in the members
        // for Close to destroy.
        if (!world || !light || !camera || !frame || !colour || !depth || !colourWindow ||
            !depthWindow)
            return false;
        const RwColourF white{1.0f, 1.0f, 1.0f, 0.0f};
        RpLight_SetColour(light, &white);
        RwAttachable_SetXform(&camera->object, frame);
        // The full surfaces are attached first so that the clear in CreateImposter covers the
        // whole atlas.
        camera->frameBuffer = colour;
        camera->depthBuffer = depth;
        // Set only when nothing can fail any more: Close reads a non-null clump as a sign that
        // clump, light and camera are all in the world.
        clump = model;
        RpWorld_AddCamera(world, camera);
        RpWorld_AddLight(world, light);
        RpWorld_AddClump(world, model);
        return true;
    }

    // Everything but the colour raster, which holds the atlas.
    void Close() {
        // Everything leaves the world before it is destroyed. The clump itself is not destroyed
        // here, since it belongs to the model.
        if (clump) {
            RpWorld_RemoveClump(world, clump);
            RpWorld_RemoveLight(world, light);
            RpWorld_RemoveCamera(world, camera);
        }
        if (camera) {
            // The camera lets go of its surfaces and its transform before any of them is
            // destroyed.
            camera->frameBuffer = camera->depthBuffer = nullptr;
            if (camera->object.xform) RwAttachable_DetachXform(&camera->object);
            RwCamera_Destroy(camera);
        }
        if (light) RpLight_Destroy(light);
        // The windows go before the depth surface that one of them views.
        for (RwSurface* surface : {colourWindow, depthWindow, depth})
            if (surface) RwSurface_Destroy(surface);
        if (frame) RwXform_Destroy(frame);
        if (world) RpWorld_Destroy(world);
        // Resets every member, so a second Close finds nothing to destroy, then puts back the one
        // surface the caller still has to read and destroy.
        RwSurface* atlas = colour;
        *this = Studio{};
        colour = atlas;
    }
};

void RenderCell(Studio& studio, const RwVec3& centre, int32_t half, int32_t row, int32_t column) {
    // Multiplying before halving gives steps of 25.5 pixels, near the 25.6 that UpdateQuads
    // samples: column 9 starts at 229, where plain steps of 25 would have reached only 225. Half
    // 1, column 3, row 2 lands at x 256 + 76 = 332, y 102.
    const RwRect cell{half * kAtlasHalfWidth + column * kAtlasCellHeight / 2,
                      row * kAtlasCellHeight, kAtlasCellWidth, kAtlasCellHeight};
    RwCamera* camera = studio.camera;
    // If either window cannot be set the cell is skipped and keeps the cleared, transparent
    // colour.
    if (!RwSurface_MakeSubSurface(studio.colourWindow, studio.colour, &cell) ||
        !RwSurface_MakeSubSurface(studio.depthWindow, studio.depth, &cell))
        return;
    camera->frameBuffer = studio.colourWindow;
    camera->depthBuffer = studio.depthWindow;
    const float angle = float(column) * kColumnAngle;
    // Column 0 looks along +z and each further column turns by 36 degrees. This agrees with
    // ImposterColumn for a model facing +z: looking along the facing gives 0, and the views past
    // 180 degrees are the mirrored columns 6 to 9.
    const RwVec3 eye = RwVec3_Sub(centre, RwVec3{std::sin(angle), 0.0f, std::cos(angle)});
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    XformLookAt(studio.frame, &eye, &centre, &up);
    PositionShadowCamera(camera, &centre);
    if (RwCamera_BeginUpdate(camera)) {
        RpWorld_Render(studio.world);
        RwCamera_EndUpdate(camera);
    }
}

void RenderAtlas(Studio& studio, SceneModel* model, const RwVec3& centre,
                 const float durations[2]) {
    for (int32_t row = 0; row < kAtlasRows; ++row) {
        for (int32_t half = 0; half < 2; ++half) {
            // Drops the previous clip so that the pose comes from the requested one alone.
            model->ClearAnims();
            SceneModel::StartRequest request;
            request.name = kHalves[half];
            model->StartAnim(request);
            // Row 3 of a 2 second clip is posed at 0.6, the time at which ImposterRow reaches 3.
            // The last row is at 1.8, not 2, so the end of a loop does not repeat its start.
            model->SetTime(float(row) * durations[half] * 0.1f);
            model->Update(0.0f);
            // All directions share the pose just set, so the model is posed once for every ten
            // cells.
            for (int32_t column = 0; column < IMPOSTER_DIRECTIONS; ++column)
                RenderCell(studio, centre, half, row, column);
        }
    }
    // RenderCell leaves the camera on its small windows; the full surfaces go back in their place.
    studio.camera->frameBuffer = studio.colour;
    studio.camera->depthBuffer = studio.depth;
}

// Magenta, whatever its alpha, is the key colour: it becomes transparent
// black.
RwTex* KeyedTexture(RwSurface* colour) {
    RwBitmap* image = CopyRasterToNewImage(colour);
    if (!image) return nullptr;
    for (int32_t y = 0; y < image->height; ++y) {
        // Rows are found through the stride, which may be wider than the pixels. The loop below
        // needs 4 bytes per pixel.
        uint8_t* pixel = image->pixels + ptrdiff_t(y) * image->stride;
        for (int32_t x = 0; x < image->width; ++x, pixel += 4)
            if (pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 255) std::memset(pixel, 0, 4);
    }
    RwSurface* raster =
        RwSurface_Create(kAtlasSide, kAtlasSide, 32, uint32_t(RW_SURFACE_TEXTURE) | RW_FORMAT_8888);
    // After a failed copy the raster is set to null, which makes the rest fall through to a null
    // result while the image is still freed.
    if (raster && !CopyImageToRaster(raster, image)) {
        RwSurface_Destroy(raster);
        raster = nullptr;
    }
    RwBitmap_Destroy(image);
    RwTex* texture = raster ? RwTex_Create(raster) : nullptr;
    // A texture that was created takes over the raster; otherwise the raster is still ours to
    // destroy.
    if (raster && !texture) RwSurface_Destroy(raster);
    return texture;
}

// Where the engine's file system for the data ("c", rooted at the data
// directory or, without a root, at the current folder) finds the path.
std::string HostPath(const std::string& path) {
    const RwFileSys* data = RwFileSys_FindByName("c");
    // The prefix is joined as it stands, with no separator added. The result is needed because the
    // file is replaced through the platform, not through the engine's file system.
    return data && data->rootPrefix ? std::string(data->rootPrefix) + path : path;
}

void Store(const std::string& name, const ImposterAtlas& atlas) {
    const std::vector<uint8_t> bytes = ImposterFile_Bytes(atlas);
    // No bytes counts as a failed store, and the replacement is then not attempted, so an existing
    // file stays as it was.
    if (bytes.empty() ||
        !win32::ReplaceFileContents(HostPath(name).c_str(), bytes.data(), bytes.size()))
        RwFault_Report(0, RW_ERR_WRITE, "The imposter atlas could not be stored");
}

}  // namespace

bool Imposter::CreateImposter(const std::string& modelPath, const std::string& modelName) {
    if (LoadImposterTexture(modelPath, modelName)) return true;
    RWSfile* file = RWSfile::Load(modelPath.c_str(), 0);
    if (!file) return false;
    const RWSfile::Group* group = FindGroup(*file, modelName);
    auto model = std::make_unique<SceneModel>();
    Studio studio;
    // Each step runs only if the one before succeeded: Open needs the clump that BuildModel has
    // set up.
    bool made = group && BuildModel(*group, model.get()) && studio.Open(model->clump);
    if (made) {
        directionCount = IMPOSTER_DIRECTIONS;
        const RwBounds3 box = ModelBox(model.get());
        const RwVec3 centre = RwVec3_Scale(RwVec3_Add(box.maximum, box.minimum), 0.5f);
        RwVec3 diagonal = RwVec3_Sub(box.maximum, box.minimum);
        // Half the box's diagonal, the radius of a sphere around the whole box; the clip distances
        // are scaled by it to suit a model of any size.
        const float radius = 0.5f * RwVec3_Length(&diagonal);
        idleDuration = model->GetAnimLength(kHalves[0]);
        walkDuration = model->GetAnimLength(kHalves[1]);
        model->Update(0.0f);
        const float height = box.maximum.y - box.minimum.y;
        RwCamera* camera = studio.camera;
        RwCamera_SetProjection(camera, RW_PROJECTION_PARALLEL);
        // Width to height is 1:2, close to the 25 by 51 cell, so the figure keeps its proportions.
        // A height of 1.8 gives 0.495 by 0.99.
        const RwVec2 window{0.275f * height, 0.55f * height};
        RwCamera_SetViewWindow(camera, &window);
        RwCamera_SetFarClip(camera, 3.0f * radius);
        RwCamera_SetNearClip(camera, 0.001f * radius);
        const RwColour32 clear{0, 0, 0, 0};
        // The only clear of the atlas. Cells do not overlap, so one depth clear serves them all.
        RwCamera_Clear(camera, &clear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        const float durations[2] = {idleDuration, walkDuration};
        RenderAtlas(studio, model.get(), centre, durations);
    }
    // Runs on failure too. The colour surface survives it and is read just below.
    studio.Close();
    if (made) {
        RwTex* atlas = KeyedTexture(studio.colour);
        made = atlas != nullptr;
        if (made) {
            // The old texture is released only once its replacement exists.
            if (texture) RwTex_Release(texture);
            texture = atlas;
            Store(FileName(modelPath, modelName),
                  {texture, idleDuration, walkDuration, directionCount});
        }
    }
    // KeyedTexture made its own copy of the pixels, so the rendered surface is no longer needed.
    if (studio.colour) RwSurface_Destroy(studio.colour);
    // The model uses the clump and animations loaded with the file, so it goes before the file is
    // released.
    model.reset();
    file->Release();
    return made;
}
