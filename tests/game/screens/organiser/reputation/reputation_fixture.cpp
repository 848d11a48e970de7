/*
 * Supplies the page texts and turns a page's render into flat quads the tests can compare. Drawn
 * renders once under a call log and keeps the four-vertex 2D draws, in drawing order.
 */
#include "tests/game/screens/organiser/reputation/reputation_fixture.h"

#include "tests/support/engine_call_log.h"

namespace reputation_test {

namespace {

// "group entry name text", each number the pages use on a line of its own.
constexpr const char* kTexts[] = {
    "32 6 RowSample Row",    "38 3 Share %.1f",         "38 4 Number %d",
    "45 0 ShopTab Shop %d",  "45 1 AllShops All shops", "72 0 Comment [%d] ",
    "72 1 BoxSample Sample",
};

}  // namespace

void ReputationPageTest::ReadPageTexts() { ReadTexts(kTexts); }

std::vector<Quad> ReputationPageTest::Drawn(MenuPage& page) {
    test::EngineCallLog log;
    page.Render();
    std::vector<Quad> quads;
    for (const test::EngineCall& call : log.Calls())
        if (call.kind == test::EngineCall::Draw2D && call.vertices.size() == 4) {
            // Width runs from vertex 0 to 2 and height from 0 to 1, so this relies on the order
            // top left, bottom left, top right.
            const auto& v = call.vertices;
            quads.push_back(
                {v[0].x, v[0].y, v[2].x - v[0].x, v[1].y - v[0].y, v[0].colour, v[2].colour});
        }
    return quads;
}

}  // namespace reputation_test
