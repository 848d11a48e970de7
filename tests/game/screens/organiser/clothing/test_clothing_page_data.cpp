// The generated clothing wholesaler pages against their classes: every
// label written is bound.

#include <gtest/gtest.h>

#include "tests/game/screens/organiser/clothing/clothing_fixture.h"
#include "tests/support/organiser/pda_page_check.h"
#include "tools/mkdata/pda_clothing_pages.h"

namespace clothing_test {
namespace {

TEST_F(ClothingPageTest, EveryWrittenLabelIsBound) {
    BuildModel({});
    const struct {
        int pageId;
        size_t labels;
    } cases[] = {{kEntry, 2}, {kBrowse, 23}, {kCheckout, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageId);
        const PdaPageSpec* spec = Mkdata_ClothingPage(c.pageId);
        ASSERT_NE(spec, nullptr);
        OpenAt(c.pageId);
        const std::vector<std::string> labels = PdaPage_Labels(*spec);
        EXPECT_EQ(labels.size(), c.labels);
        ASSERT_NO_FATAL_FAILURE(test::CheckLabelsBound(*organiser->FindPage(c.pageId), labels));
    }
}

}  // namespace
}  // namespace clothing_test
