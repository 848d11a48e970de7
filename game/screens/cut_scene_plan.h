#pragma once

// Which of a scene file's animations each clump of a cut-scene takes, worked
// out on names and node counts alone so that the matching can be checked
// without models.

#include <string>
#include <vector>

struct CutSceneClumpRef {
    std::string name;
    int nodes = -1;  // the bone hierarchy's node count, -1 without one
};

struct CutSceneAnimRef {
    std::string name;  // "" for an animation without a name
    int nodes = 0;
};

struct CutSceneClumpPlan {
    // Indices into the animations, the name-matched one first, and the name
    // each is registered under ("Anim%d" for those without a name).
    std::vector<int> anims;
    std::vector<std::string> names;
    // The name-matched animation's name holds "camera".
    bool rig = false;
};

// Characters 4 to 9 of the animation's name equal the clump's name, compared
// as far as a terminating string would be: never past the shorter one.
bool CutScene_MiddleNameMatches(const std::string& anim, const std::string& clump);

// A clump takes the animation named as it is (letter case ignored), failing
// that the first whose middle matches; then a clump with a hierarchy takes
// every animation no clump matched by name that has its node count.
std::vector<CutSceneClumpPlan> CutScene_PlanScene(const std::vector<CutSceneClumpRef>& clumps,
                                                  const std::vector<CutSceneAnimRef>& anims);

std::string CutScene_Lower(std::string text);
// Case-insensitive ascending order of two names.
bool CutScene_NameBefore(const std::string& a, const std::string& b);
