#include "platform/dsound/spatial.h"

#include <algorithm>
#include <cmath>

namespace dsound {

namespace {

D3DVECTOR Minus(const D3DVECTOR& a, const D3DVECTOR& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

D3DVECTOR Cross(const D3DVECTOR& a, const D3DVECTOR& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const D3DVECTOR& a, const D3DVECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Metres a second in air; the distance factor turns it into world units.
constexpr float kSpeedOfSound = 343.3f;
// Of the speed of sound, the most either speed counts: at or past it the
// shift would be infinite or negative.
constexpr float kMostSpeedShare = 0.5f;

}  // namespace

VoiceGains Spatial_Gains(const DS3DBUFFER& buffer, const DS3DLISTENER& listener,
                         bool muteAtMaxDistance) {
    if (buffer.dwMode == DS3DMODE_DISABLE) return {1.0f, 1.0f};
    const bool headRelative = buffer.dwMode == DS3DMODE_HEADRELATIVE;
    const D3DVECTOR offset =
        headRelative ? buffer.vPosition : Minus(buffer.vPosition, listener.vPosition);
    float distance = std::sqrt(Dot(offset, offset));
    const float minDistance = std::max(buffer.flMinDistance, 0.0f);
    const float maxDistance = std::max(buffer.flMaxDistance, minDistance);
    if (distance > maxDistance) {
        if (muteAtMaxDistance) return {0.0f, 0.0f};
        distance = maxDistance;
    }
    const float rolloff = std::max(listener.flRolloffFactor, 0.0f);
    const float beyond = distance - minDistance;
    const float gain = beyond <= 0.0f || minDistance <= 0.0f
                           ? (beyond <= 0.0f ? 1.0f : 0.0f)
                           : minDistance / (minDistance + rolloff * beyond);
    if (distance <= 0.0f) return {gain, gain};
    // Left-handed: with front +z and top +y, right is +x.
    const D3DVECTOR right = headRelative ? D3DVECTOR{1.0f, 0.0f, 0.0f}
                                         : Cross(listener.vOrientTop, listener.vOrientFront);
    const float rightLength = std::sqrt(Dot(right, right));
    if (rightLength <= 0.0f) return {gain, gain};
    const float side = std::clamp(Dot(offset, right) / (distance * rightLength), -1.0f, 1.0f);
    return {gain * (1.0f - std::max(side, 0.0f)), gain * (1.0f + std::min(side, 0.0f))};
}

float Spatial_DopplerShift(const DS3DBUFFER& buffer, const DS3DLISTENER& listener) {
    // Negated so that a NaN factor also means none; SetAllParameters does not check them.
    if (buffer.dwMode == DS3DMODE_DISABLE || !(listener.flDopplerFactor > 0.0f) ||
        !(listener.flDistanceFactor > 0.0f))
        return 1.0f;
    const bool headRelative = buffer.dwMode == DS3DMODE_HEADRELATIVE;
    const D3DVECTOR offset =
        headRelative ? buffer.vPosition : Minus(buffer.vPosition, listener.vPosition);
    const float distance = std::sqrt(Dot(offset, offset));
    if (!(distance > 0.0f) || !std::isfinite(distance)) return 1.0f;
    const float doppler = std::min(listener.flDopplerFactor, DS3D_MAXDOPPLERFACTOR);
    const float sound = kSpeedOfSound / listener.flDistanceFactor;
    const float most = kMostSpeedShare * sound;
    // Speeds along the line from the listener to the buffer: positive toward each other.
    const float listenerSpeed = headRelative ? 0.0f : Dot(listener.vVelocity, offset) / distance;
    const float bufferSpeed = -Dot(buffer.vVelocity, offset) / distance;
    const float shift = (sound + std::clamp(doppler * listenerSpeed, -most, most)) /
                        (sound - std::clamp(doppler * bufferSpeed, -most, most));
    return std::isfinite(shift) ? shift : 1.0f;
}

}  // namespace dsound
