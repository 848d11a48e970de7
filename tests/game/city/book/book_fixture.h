#pragma once

// The contacts book's world: the city tests' Seattle with the generated
// language table read before it loads (the book names its texts at Init),
// the city's services filled over the recording fakes, every rival taken
// away so a test places its own, and the cursor shown for the page.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/app/text_table.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "game/city/black_book.h"
#include "game/city/city_services.h"
#include "game/model/company.h"
#include "tests/game/city/city_fixture.h"
#include "tests/support/sk_black_book_test_seam.h"

namespace book_test {

inline constexpr int kWidth = 1024;
inline constexpr int kHeight = 768;

class BookTest : public city_test::CityInputTest {
protected:
    void BeforeLoad() override {
        ASSERT_TRUE(Unicode::Init("Misc\\language.dat"));
        GameServices services = GetGameServices();
        City_FillGameServices(services);
        SetGameServices(&services);
    }
    void SetUp() override {
        CityInputTest::SetUp();
        app->cursorVisible = true;
        book = city->BlackBook();
        ASSERT_NE(book, nullptr);
        for (const auto& site : Firm().GetCity()->GetSites()) site->PlaceRival(nullptr);
        FakeLog_Clear();
    }
    void TearDown() override {
        if (book) SKBlackBookTestSeam::ConfirmationBox(*book).Reset();
        CityInputTest::TearDown();
    }

    static Company& Firm() { return *GetGame().company; }
    static ShopSite& Site(int i) { return *Firm().GetCity()->GetSites().at(size_t(i)); }
    static RivalShop& GiveRival(int site, float reputation, const std::u16string& name = u"Rival") {
        Site(site).PlaceRival(
            std::make_unique<RivalShop>(0, name, "competitor1", 2, reputation, 0, 1));
        return *Site(site).GetRival();
    }
    // The panel's text area's buttons.
    std::vector<TextButton*> Buttons() const {
        std::vector<TextButton*> buttons;
        if (!SKBlackBookTestSeam::PanelText(*book)) return buttons;
        for (Widget* child : SKBlackBookTestSeam::PanelText(*book)->children)
            buttons.push_back(static_cast<TextButton*>(child));
        return buttons;
    }
    // The text area's button with that caption, null when none.
    TextButton* ButtonCaptioned(const std::u16string& caption) const {
        for (TextButton* button : Buttons())
            if (button->caption == caption) return button;
        return nullptr;
    }
    // A left press at the pointer's place, as the city routes it.
    bool PressAt(int x, int y) {
        mouse->SetX(x);
        mouse->SetY(y);
        return book->OnMouse(mouse, 0, 0, 0, 1, 0);
    }
    static std::u16string Text(TextKey id) { return Unicode::GetText(id); }

    SKBlackBook* book = nullptr;
};

}  // namespace book_test
