#pragma once
// Timed delta-morph tracks read from XML (facial expressions): while an
// instance of an animation plays, the tracks loaded for it are evaluated at
// the instance's time, weighted by its blend weight, averaged per morph
// target and pushed to the model as morph weights.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "framework/scene/cubic_spline.h"

class SceneModel;
class XmlNode;

class MorphTrackPlayer {
public:
    struct Track {
        std::string animationName;
        std::string target;
        float delay = 0.0f;
        float duration = 0.0f;
        int32_t cycles = 0;  // 0: one pass
        CubicSpline curve;
        float lastTime = 0.0f;
        float weight = 1.0f;
        int32_t targetIndex = -1;  // among the model's morph target names
    };

    // Per morph target of the model, in its order.
    struct Accumulated {
        int32_t count = 0;
        float sum = 0.0f;
    };

    MorphTrackPlayer() = default;
    MorphTrackPlayer(const MorphTrackPlayer&) = delete;
    MorphTrackPlayer& operator=(const MorphTrackPlayer&) = delete;

    // Drops the tracks.
    void SetModel(SceneModel* model);
    void SetXml(XmlNode* node) { primary_ = node; }
    void SetDefaultXml(XmlNode* node) { default_ = node; }

    // Once per stored name: the track list named `name` is searched in the
    // override, the primary and the default document; its tracks are kept
    // under `storedName` (the name when empty), the name the update uses.
    void LoadTracks(const std::string& name, XmlNode* override, const std::string& storedName = {});
    void RemoveTracks(const std::string& animationName);
    void ResetWeights();
    void SetTrackWeight(const std::string& animationName, float weight);
    void EvaluateTracks(const std::string& animationName, float time);
    // One weight for every morph target of the model, 0 where nothing played.
    void ApplyWeights();
    bool AdvanceAll(float dt);

    const std::list<Track>& GetTracks() const { return tracks_; }

private:
    struct TrackValues {
        float delay;
        float duration;
        float strengthA;
        float strengthM;
        float strengthZ;
        bool smooth;
        int32_t cycles;
    };
    void AddTrack(const std::string& animationName, const std::string& target, int32_t targetIndex,
                  const TrackValues& values);
    void Evaluate(Track& track, float time);

    std::list<Track> tracks_;
    SceneModel* model_ = nullptr;
    XmlNode* default_ = nullptr;
    XmlNode* primary_ = nullptr;
    std::vector<Accumulated> accumulated_;
};
