// At the smallest window, 800 x 600, the organiser fills it and the time
// menu, anchored in the bottom-left corner, is drawn over it and takes the
// clicks on what it draws first: every page of the organiser, walked one by
// one, keeps its buttons clear of the menu: its speed buttons, whichever
// shows, and all it draws in its corner (the speed icon, the reputation bar
// and the cash).

#include <algorithm>
#include <string>
#include <vector>

#include "engine/2d/player.h"
#include "engine/core/grow_array.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/pda_page.h"
#include "game/model/game_services.h"
#include "game/screens/organiser/organiser_pages.h"
#include "game/screens/organiser/organiser_services.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "tests/game/screens/time_menu/time_menu_fixture.h"
#include "tests/support/engine_call_log.h"

namespace time_menu_test {
namespace {

constexpr int kSmallestWidth = 800;
constexpr int kSmallestHeight = 600;

class TimeMenuOverOrganiserTest : public TimeMenuTest {
protected:
    void SetUp() override {
        TimeMenuTest::SetUp();
        GameServices services = GetGameServices();
        Organiser_FillGameServices(services);
        SetGameServices(&services);
        organiser = new PdaScreen(Organiser_MakePage);
        ASSERT_TRUE(organiser->Init());
        ASSERT_TRUE(app->screens->AddChild(organiser));
        ASSERT_TRUE(video->Resize(kSmallestWidth, kSmallestHeight));
        ASSERT_TRUE(app->screens->ResizeAll(kSmallestWidth, kSmallestHeight));
        app->screens->SetMode(GameMode::City);
        app->screens->SetMode(GameMode::Organiser);
    }
    // The names of the page's buttons, as its animation tags them.
    static std::vector<std::string> ButtonNames(MenuPage& page) {
        std::vector<std::string> names;
        Rt2dPlayer* player = page.GetPlayer();
        for (uint32_t i = 0; player && i < player->tags->count; ++i) {
            const Rt2dTag* tag = Rt2dPlayer_GetTag(player, int32_t(i));
            if (tag->type == RT2D_TAG_CONTROL)
                names.emplace_back(Rt2dPlayer_GetTagName(player, tag));
        }
        return names;
    }
    // The menu in its corner: its buttons, and a box round each plain draw
    // and round each triangle of an indexed one that is not wholly
    // transparent and meets its page.
    std::vector<PageRect> Widget() {
        const std::vector<test::EngineCall> draws = Rendered();
        const PageRect page = menu->pageRect;
        std::vector<PageRect> boxes;
        for (const std::string& name : ButtonNames(*menu)) {
            // Unplaced: in the page's own pixels from its corner.
            ButtonRect b;
            if (!menu->GetButtonRect(name.c_str(), 1, nullptr, &b, false, false)) continue;
            b.x += page.left;
            b.y += page.top;
            boxes.push_back(Box(b));
        }
        const auto add = [&](const std::vector<const RwDxIm2DVertex*>& corners) {
            PageRect box{1e9f, 1e9f, -1e9f, -1e9f};
            bool seen = false;
            for (const RwDxIm2DVertex* v : corners) {
                seen = seen || (v->colour >> 24) != 0;
                box = {std::min(box.left, v->x), std::min(box.top, v->y), std::max(box.right, v->x),
                       std::max(box.bottom, v->y)};
            }
            if (seen && Meet(box, page)) boxes.push_back(box);
        };
        for (const test::EngineCall& draw : draws) {
            const std::vector<RwDxIm2DVertex>& v = draw.vertices;
            if (draw.kind == test::EngineCall::DrawIndexed2D) {
                for (size_t i = 0; i + 2 < draw.indices.size(); i += 3)
                    add({&v.at(draw.indices[i]), &v.at(draw.indices[i + 1]),
                         &v.at(draw.indices[i + 2])});
                continue;
            }
            std::vector<const RwDxIm2DVertex*> all;
            for (const RwDxIm2DVertex& corner : v) all.push_back(&corner);
            add(all);
        }
        return boxes;
    }
    static PageRect Box(const ButtonRect& b) { return {b.x, b.y, b.x + b.width, b.y + b.height}; }
    static bool Meet(const PageRect& a, const PageRect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }

    PdaScreen* organiser = nullptr;  // the screen manager's
};

TEST_F(TimeMenuOverOrganiserTest, NoPageHasAButtonUnderTheTimeMenu) {
    const std::vector<PageRect> drawn = Widget();
    ASSERT_FALSE(drawn.empty());
    for (const PdaPageEntry& entry : kPdaPages) {
        SCOPED_TRACE(entry.animation);
        ASSERT_TRUE(organiser->GoToPage(entry.id, PdaPageId::Main));
        MenuPage& page = *organiser->FindPage(entry.id);
        ASSERT_TRUE(page.Render());
        const std::vector<std::string> names = ButtonNames(page);
        EXPECT_FALSE(names.empty());
        for (const std::string& name : names) {
            ButtonRect button;
            if (!page.GetButtonRect(name.c_str(), 1, nullptr, &button, false, true)) continue;
            const bool under = std::any_of(drawn.begin(), drawn.end(), [&](const PageRect& box) {
                return Meet(Box(button), box);
            });
            EXPECT_FALSE(under) << name << " at " << button.x << "," << button.y << " "
                                << button.width << " x " << button.height;
        }
    }
}

}  // namespace
}  // namespace time_menu_test
