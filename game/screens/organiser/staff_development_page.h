#pragma once

// The organiser's staff development page (0x800f): spends the company's
// cash on the selected girl, gifts for her morale and training courses for
// one of her six statistics, chosen on a turning carousel of icons with a
// title, a price and a description. Tab and carousel positions are kept
// between visits.

#include <array>
#include <memory>
#include <string>

#include "framework/app/text_key.h"
#include "framework/scene/render_target.h"
#include "framework/ui/pda_page.h"
#include "framework/ui/popup_box.h"
#include "game/screens/organiser/carousel.h"
#include "game/screens/organiser/course_texts.h"

class TextPanel;
struct RwTex;

class StaffDevelopmentPage : public PdaPage {
public:
    static constexpr int kGifts = 13;
    static constexpr int kCourses = kCourseTextCount;
    static constexpr int kGiftTab = 0;
    static constexpr int kTrainingTab = 1;
    static constexpr TextKey kStatFullText{3328};
    static constexpr TextKey kDevelopmentNoCashText{3329};
    static constexpr TextKey kMoraleFullText{3330};
    static constexpr TextKey kFirstGiftTitle{16640};
    static constexpr TextKey kFirstGiftAbout{16653};
    static constexpr TextKey kFirstCourseTitle = kFirstCourseTitleText;
    static constexpr const TextKey (&kCourseAbout)[kCourses] = kCourseAboutText;

    StaffDevelopmentPage();
    ~StaffDevelopmentPage() override;

    int GetID() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    // The first activation reads the icons and loads the animation (a
    // failed load answers false); every one places the description box,
    // makes the carousel's target and selects the company's current shop.
    bool OnActivate(bool active) override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // The tabs, also opened by the context menu.
    void ShowGifts(Rt2dMessage* = nullptr) { ShowTab(kGiftTab); }
    void ShowTraining(Rt2dMessage* = nullptr) { ShowTab(kTrainingTab); }
    // Buys the item in front for the selected girl.
    void Buy(Rt2dMessage* = nullptr);
    // One carousel step left (-1) or right (+1) on the current tab.
    void Scroll(int direction);

    int Tab() const { return tab_; }
    const Carousel& Items(int tab) const { return tab == kGiftTab ? gifts_ : courses_; }
    const std::u16string& Title() const { return title_; }
    const std::u16string& Description() const { return description_; }
    float PurchaseFlash() const { return flash_; }
    PopupBox& Box() { return box_; }

private:
    void ShowTab(int tab);
    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);

    Carousel& Current() { return tab_ == kGiftTab ? gifts_ : courses_; }
    const Carousel& Current() const { return tab_ == kGiftTab ? gifts_ : courses_; }
    RwTex* Icon(int index) const;
    int32_t Price() const;
    void Refresh();
    void BuyGift(int girlId);
    void BuyCourse(int girlId);
    void Purchased(const char* voice);
    void Refuse(TextKey textId);
    void LoadIcons();
    void ReleaseIcons();
    void RenderCarousel();

    Carousel gifts_{kGifts};
    Carousel courses_{kCourses};
    bool leftHeld_ = false;
    bool rightHeld_ = false;
    int tab_ = kGiftTab;
    float flash_ = 0.0f;
    std::u16string title_;
    std::u16string description_;
    std::array<RwTex*, kGifts> giftIcons_ = {};
    std::array<RwTex*, kCourses> courseIcons_ = {};
    RwTex* purchase_ = nullptr;
    int font_ = 0;
    RenderTarget target_;
    std::unique_ptr<TextPanel> panel_;
    PopupBox box_;
};
