/*
 * Decides which animations each clump gets, in two passes over the clumps. The first gives a clump
 * its name match and marks that animation as taken; the second hands the unmarked ones to clumps
 * with the same node count. Results are indices into the caller's lists, so both must keep their
 * order.
 */
#include "game/screens/cut_scene_plan.h"

#include <cctype>
#include <string_view>

std::string CutScene_Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool CutScene_NameBefore(const std::string& a, const std::string& b) {
    return CutScene_Lower(a) < CutScene_Lower(b);
}

// Compares case as it stands, so callers lower both names first. "an_hero01_walk" yields "hero01",
// which matches the clumps "hero01" and "hero01big" but not "hero".
bool CutScene_MiddleNameMatches(const std::string& anim, const std::string& clump) {
    constexpr size_t kFrom = 3, kLength = 6;
    if (clump.empty() || anim.size() <= kFrom) return false;
    return std::string_view(anim).substr(kFrom, kLength) ==
           std::string_view(clump).substr(0, kLength);
}

namespace {

int FindNameMatch(const std::string& clump, const std::vector<CutSceneAnimRef>& anims) {
    const std::string lower = CutScene_Lower(clump);
    // An exact name anywhere in the list beats an earlier middle match, hence two loops.
    for (size_t i = 0; i < anims.size(); ++i)
        if (!anims[i].name.empty() && CutScene_Lower(anims[i].name) == lower) return int(i);
    for (size_t i = 0; i < anims.size(); ++i)
        if (CutScene_MiddleNameMatches(CutScene_Lower(anims[i].name), lower)) return int(i);
    return -1;
}

}  // namespace

std::vector<CutSceneClumpPlan> CutScene_PlanScene(const std::vector<CutSceneClumpRef>& clumps,
                                                  const std::vector<CutSceneAnimRef>& anims) {
    std::vector<CutSceneClumpPlan> plans(clumps.size());
    std::vector<bool> matched(anims.size(), false);
    for (size_t c = 0; c < clumps.size(); ++c) {
        const int found = FindNameMatch(clumps[c].name, anims);
        if (found < 0) continue;
        matched[size_t(found)] = true;
        plans[c].anims.push_back(found);
        plans[c].names.push_back(CutScene_Lower(anims[size_t(found)].name));
        plans[c].rig =
            CutScene_Lower(anims[size_t(found)].name).find("camera") != std::string::npos;
    }
    // Starts only when all name matches are marked, or an early clump could take a later one's
    // animation.
    for (size_t c = 0; c < clumps.size(); ++c) {
        if (clumps[c].nodes < 0) continue;
        int unnamed = 0;
        for (size_t a = 0; a < anims.size(); ++a) {
            // Nothing is marked here, so clumps with equal node counts share the same spare
            // animations.
            if (matched[a] || anims[a].nodes != clumps[c].nodes) continue;
            std::string name = CutScene_Lower(anims[a].name);
            if (name.empty()) name = "Anim" + std::to_string(unnamed++);
            plans[c].anims.push_back(int(a));
            plans[c].names.push_back(name);
        }
    }
    return plans;
}
