#pragma once
// The picture a character shows above its head for one frame: a thought
// bubble or a product, a square facing the camera in the 3D overlay layer.

class Actor;
class ShopScene;
struct RwCamera;

enum ThoughtIconKind : int { kThoughtBubble = 0, kProductIcon = 1 };
// The icon the tutorial keeps off the screen while it holds its lock.
inline constexpr int kTutorialLockedIcon = 5;

// Takes the picture from the scene's thought or product pictures; false
// (nothing drawn) for a missing picture, an icon or kind out of range, no
// overlay layer, or the locked icon while the tutorial holds its lock.
bool DrawThoughtIcon(const ShopScene& scene, int icon, int kind, Actor* actor,
                     const RwCamera* camera, bool tutorialLocked);
