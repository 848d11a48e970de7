/*
 * Plays strength curves onto a model's morph targets. Loading turns each usable XML element into a
 * track with a three-key curve, stored under an animation name that the other calls use to pick
 * it. A frame runs in a fixed order: ResetWeights empties the sums, SetTrackWeight and
 * EvaluateTracks add what each playing animation gives, and ApplyWeights averages the sums and
 * hands them to the model. AdvanceAll does the same for all tracks at once, from each track's own
 * last time.
 */
#include "framework/scene/morph_track_player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/scene/scene_model.h"
#include "framework/scene/xml_node.h"
#include "framework/scene/xml_number.h"

namespace {

// Text that is no finite number counts as 0.
float DecimalAttribute(const XmlNode* element, const char* name) {
    float value = 0.0f;
    ReadXmlNumber(element->GetAttribute(name), &value);
    return value;
}

}  // namespace

// Tracks hold indices into the old model's target names, so they cannot outlive it.
void MorphTrackPlayer::SetModel(SceneModel* model) {
    tracks_.clear();
    model_ = model;
}

void MorphTrackPlayer::LoadTracks(const std::string& name, XmlNode* override,
                                  const std::string& storedName) {
    const std::string& key = storedName.empty() ? name : storedName;
    if (!model_) return;
    // One track under the key means the list was loaded before; a second load would double its
    // tracks. RemoveTracks makes a fresh load possible.
    for (const Track& track : tracks_) {
        if (track.animationName == key) return;
    }
    XmlNode* list = nullptr;
    for (XmlNode* document : {override, primary_, default_}) {
        // The first document with the list wins; lists are not merged.
        if (document && (list = document->FindNode(name, true))) break;
    }
    if (!list) return;
    const std::vector<std::string>& targets = model_->morphTargetNames;
    for (const XmlNode* element : list->GetChildren()) {
        if (element->IsComment()) continue;
        const std::string& target = element->GetAttribute("Name");
        const auto found = std::find(targets.begin(), targets.end(), target);
        // Elements for targets this model lacks are dropped, so one list can serve several models.
        if (target.empty() || found == targets.end()) continue;
        const auto& attributes = element->GetAttributes();
        // Smooth unless "Spline" is present and reads as 0; text without a leading number also
        // reads as 0.
        const auto spline = attributes.find("Spline");
        const TrackValues values{
            DecimalAttribute(element, "Delay"),
            DecimalAttribute(element, "Duration"),
            DecimalAttribute(element, "StrengthA"),
            DecimalAttribute(element, "StrengthM"),
            DecimalAttribute(element, "StrengthZ"),
            spline == attributes.end() || std::atoi(spline->second.c_str()) != 0,
            int32_t(std::atoi(element->GetAttribute("Cycles").c_str()))};
        AddTrack(key, target, int32_t(found - targets.begin()), values);
    }
}

void MorphTrackPlayer::AddTrack(const std::string& animationName, const std::string& target,
                                int32_t targetIndex, const TrackValues& values) {
    Track& track = tracks_.emplace_back();
    track.animationName = animationName;
    track.target = target;
    track.delay = values.delay;
    track.duration = values.duration;
    track.cycles = values.cycles;
    track.targetIndex = targetIndex;
    // Only the y values are read; a cycle count of 0 is one pass, so the x
    // values stay finite.
    const float span =
        values.cycles != 0 ? values.duration / float(values.cycles) : values.duration;
    // Strengths A, M and Z sit at the start, middle and end of one cycle. A delay of 1, a duration
    // of 2 and 4 cycles give a span of 0.5 and keys at 1, 1.25 and 1.5.
    const RwVec3 points[3] = {{values.delay, values.strengthA, 0.0f},
                              {values.delay + 0.5f * span, values.strengthM, 0.0f},
                              {values.delay + span, values.strengthZ, 0.0f}};
    if (values.smooth) {
        track.curve.BuildSmooth(points, 3, false);
    } else {
        track.curve.BuildEased(points, 3, false);
    }
}

void MorphTrackPlayer::RemoveTracks(const std::string& animationName) {
    tracks_.remove_if([&](const Track& track) { return track.animationName == animationName; });
}

void MorphTrackPlayer::ResetWeights() {
    // Sized once per model: no allocation per frame.
    accumulated_.assign(model_ ? model_->morphTargetNames.size() : 0, Accumulated{});
}

// Has to come before EvaluateTracks in a frame, which multiplies by the weight as it stands.
void MorphTrackPlayer::SetTrackWeight(const std::string& animationName, float weight) {
    for (Track& track : tracks_) {
        if (track.animationName == animationName) track.weight = weight;
    }
}

void MorphTrackPlayer::EvaluateTracks(const std::string& animationName, float time) {
    for (Track& track : tracks_) {
        if (track.animationName == animationName) Evaluate(track, time);
    }
}

void MorphTrackPlayer::Evaluate(Track& track, float time) {
    // Kept even when the track gives nothing, so AdvanceAll can step through the delay.
    track.lastTime = time;
    if (!model_) return;
    // The end is exclusive, so a duration of 0 never gets past here and the division below is
    // never by zero.
    if (!(time >= track.delay && time < track.delay + track.duration)) return;
    float u = (time - track.delay) / track.duration;
    // With a delay of 1, a duration of 2 and 4 cycles, time 1.75 gives u = 0.375, then 1.5, then
    // 0.5: halfway through the second cycle.
    if (track.cycles != 0) u = std::fmod(float(track.cycles) * u, 1.0f);
    RwVec3 point;
    track.curve.Evaluate(u, &point);
    const float value = point.y * track.weight;
    // Values of zero or less are not counted, so a silent track does not pull the average down.
    if (!(value > 0.0f)) return;
    // A model set up again since the load may have renumbered its targets.
    const std::vector<std::string>& targets = model_->morphTargetNames;
    const size_t slot = size_t(track.targetIndex);
    if (slot >= targets.size() || targets[slot] != track.target) {
        const auto found = std::find(targets.begin(), targets.end(), track.target);
        if (found == targets.end()) return;
        track.targetIndex = int32_t(found - targets.begin());
    }
    // The slots are sized by ResetWeights; until it has run for this model, values without a slot
    // are dropped.
    if (size_t(track.targetIndex) >= accumulated_.size()) return;
    Accumulated& entry = accumulated_[size_t(track.targetIndex)];
    ++entry.count;
    // Capped before averaging: 1.5 and 0.5 on one target give 0.75, not 1.
    entry.sum += std::min(value, 1.0f);
}

void MorphTrackPlayer::ApplyWeights() {
    if (!model_) return;
    const std::vector<std::string>& targets = model_->morphTargetNames;
    // Targets without input are written too, which takes back the weight of a track that has
    // ended.
    for (size_t i = 0; i < targets.size(); ++i) {
        const Accumulated entry = i < accumulated_.size() ? accumulated_[i] : Accumulated{};
        const float weight = entry.count > 0 && entry.sum != 0.0f
                                 ? std::clamp(entry.sum / float(entry.count), 0.0f, 1.0f)
                                 : 0.0f;
        model_->SetMorphWeight(targets[i], weight);
    }
}

bool MorphTrackPlayer::AdvanceAll(float dt) {
    ResetWeights();
    // Times only grow here and are not wrapped, so each track passes through its window once.
    for (Track& track : tracks_) Evaluate(track, track.lastTime + dt);
    ApplyWeights();
    return true;
}
