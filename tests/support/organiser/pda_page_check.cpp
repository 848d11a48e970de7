/*
 * Checks a built page against its written description: labels must exist in the page's 2D player
 * and have a handler, and the focus frame must match the named button's rectangle and use the
 * focus texture.
 */
#include "tests/support/organiser/pda_page_check.h"

#include <gtest/gtest.h>

#include "engine/2d/player.h"
#include "engine/core/image/texture.h"

namespace test {

namespace {

const PdaButtonSpec* WrittenButton(const PdaPageSpec& spec, const std::string& name) {
    for (const PdaButtonSpec& b : spec.buttons)
        if (b.name == name) return &b;
    return nullptr;
}

}  // namespace

void CheckLabelsBound(MenuPage& page, const std::vector<std::string>& labels) {
    ASSERT_NE(page.GetPlayer(), nullptr);
    for (const std::string& label : labels) {
        int32_t index = -1;
        // A label missing from the player ends the whole check, while one without a handler is
        // reported and the loop goes on.
        ASSERT_NE(Rt2dPlayer_FindTag(page.GetPlayer(), RT2D_TAG_MESSAGE, label.c_str(), &index),
                  nullptr)
            << label;
        EXPECT_EQ(page.labelHandlers.count(index), 1u) << label;
    }
}

void CheckFramedAsWritten(const MenuPage& page, const PdaPageSpec& spec, const std::string& name) {
    SCOPED_TRACE(name);
    const PdaButtonSpec* written = WrittenButton(spec, name);
    // A name the description lacks stops here, before its rectangle is read.
    ASSERT_NE(written, nullptr);
    EXPECT_FLOAT_EQ(page.focusRect.x, written->x);
    EXPECT_FLOAT_EQ(page.focusRect.y, written->y);
    EXPECT_FLOAT_EQ(page.focusRect.width, written->width);
    EXPECT_FLOAT_EQ(page.focusRect.height, written->height);
    ASSERT_NE(page.focusImage, nullptr);
    EXPECT_STREQ(page.focusImage->name, kPdaFocusTexture);
}

}  // namespace test
