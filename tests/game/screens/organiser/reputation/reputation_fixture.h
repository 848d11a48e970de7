#pragma once

// The advertising and reputation pages inside the real organiser (no popup
// queue among the screens), a language table giving each text the pages use
// a line of its own, and the layers drawing at once into a recorder.

#include <string>
#include <vector>

#include "game/model/page_ids.h"
#include "tests/support/organiser/organiser_page_fixture.h"

namespace reputation_test {

inline constexpr int kMain = test::kOrganiserMain, kPlayer = PdaPageId::PlayerReputation,
                     kCompetitors = PdaPageId::CompetitorReputation,
                     kAdvertising = PdaPageId::Advertising;

// A flat quad drawn into the 2D layer: its rectangle and the colours of its
// left and right edges (0xAARRGGBB).
struct Quad {
    float x, y, width, height;
    uint32_t left, right;
};

class ReputationPageTest : public test::OrganiserPageTest {
protected:
    ReputationPageTest() : OrganiserPageTest({.popupQueue = false}) {}
    void ReadPageTexts() override;
    // The page's render, as the quads it drew.
    static std::vector<Quad> Drawn(MenuPage& page);
};

}  // namespace reputation_test
