#pragma once
// Imposters: far pedestrians drawn as camera-facing quads from one texture
// atlas of a character model seen from 10 directions at 10 moments of its
// "idle01" and "walk" animations. The atlas is read from a file beside the
// model's scene file, or rendered from the model once and stored there.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/im3d.h"
#include "engine/core/matrix.h"

struct RwCamera;
struct RwTex;

// The part of a crowd's pedestrian record the imposter reads and writes, at
// the start of each record.
struct ImposterRecord {
    RwXformMatrix placement;  // at: the facing; pos: the feet
    RwInstantVertex quad[4];  // bottom-left, top-left, bottom-right, top-right
    float animTime;
    int32_t animIndex;  // 0 idle, 1 walk
};

class Imposter {
public:
    struct Group {
        int32_t stride;
        int32_t count;
        uint8_t* first;
    };

    Imposter() = default;
    virtual ~Imposter();
    Imposter(const Imposter&) = delete;
    Imposter& operator=(const Imposter&) = delete;

    // The stored atlas of the model; false when there is none fit to use.
    bool LoadImposterTexture(const std::string& modelPath, const std::string& modelName);
    // The stored atlas, else one rendered from the model and stored (a store
    // that fails is reported as a fault and the atlas still used). False when
    // the scene file does not load or lacks the model or its "idle01" and
    // "walk" animations.
    bool CreateImposter(const std::string& modelPath, const std::string& modelName);
    void AddGroup(void* first, int32_t stride, int32_t count);
    void UpdateQuads(RwCamera* camera, float dt);
    void Render();
    void ClearImposter();

    // directory of path + name + "_imp&.rws"
    static std::string FileName(const std::string& modelPath, const std::string& modelName);

    int32_t directionCount = 10;
    float idleDuration = 0.0f;
    float walkDuration = 0.0f;
    RwTex* texture = nullptr;
    std::vector<Group> groups;
};

// The cell of the atlas a record shows, as UpdateQuads picks it: the
// direction column from the camera's horizontal direction to the record and
// the record's facing, the time row from its time through the duration.
int32_t ImposterColumn(const RwVec3& cameraToRecord, const RwVec3& facing, int32_t directionCount);
int32_t ImposterRow(float time, float duration);
