/*
 * Switches the application between game modes and runs its screens. SetMode has BuildModeSet list
 * the ids a mode shows, turns off the screens outside that list, reorders and turns on the rest,
 * and lets ApplyShopViewRule settle the shop views last. modes_ is a short history with the
 * current mode in front, which Back replays. Update walks a copy of the list, because screens may
 * be deleted by the calls made on the way.
 */
#include "framework/app/screen_manager.h"

#include "framework/app/app_ui_hooks.h"
#include "framework/app/game_hooks.h"

#include <algorithm>

namespace {

// 0 stands for no current shop, also when no hook is set; ApplyShopViewRule then leaves the views
// alone.
int CurrentShopViewId() {
    const GameHooks& hooks = GetGameHooks();
    return hooks.currentShopViewId ? hooks.currentShopViewId() : 0;
}

}  // namespace

ScreenManager::ScreenManager(bool* clearColourToo) : clearColourToo_(clearColourToo) {}

// The qualified name calls this class's own Cleanup without virtual dispatch. After an earlier
// Cleanup the list is empty and nothing is left to do.
ScreenManager::~ScreenManager() { ScreenManager::Cleanup(); }

bool ScreenManager::Init() { return true; }

int ScreenManager::GetMode() const { return modes_.empty() ? 0 : modes_.front(); }

// The ids the mode shows, in order, after the player's shop views.
ScreenManager::ShopViewRule ScreenManager::BuildModeSet(int mode) {
    modeSet_.clear();
    const GameHooks& hooks = GetGameHooks();
    if (hooks.cityShopViewIds) {
        int ids[kMostShopViews] = {};
        // The hook's count is held to 0..kMostShopViews, so the copy below stays inside ids
        // whatever it answers.
        const int count = std::clamp(hooks.cityShopViewIds(ids, kMostShopViews), 0, kMostShopViews);
        modeSet_.assign(ids, ids + count);
    }
    const bool timeMenu = !IsTutorialRunning();
    auto add = [this](std::initializer_list<int> ids) {
        modeSet_.insert(modeSet_.end(), ids.begin(), ids.end());
    };
    auto addTimeMenu = [&] {
        if (timeMenu) add({ScreenId::TimeMenu});
    };
    // The organiser and the end of day keep the views of the mode they cover.
    auto ruleOfCovered = [&](int covered) {
        // 0 means no mode has been entered yet and is treated as the city.
        if (covered == GameMode::City || covered == 0) {
            add({ScreenId::CityView});
            return ShopViewRule::City;
        }
        return covered == GameMode::Shop ? ShopViewRule::Shop : ShopViewRule::None;
    };
    const int current = GetMode();
    ShopViewRule rule = ShopViewRule::None;
    switch (mode) {
        case GameMode::City:
            add({ScreenId::CityView, ScreenId::CityIcons, ScreenId::RadialMenu});
            addTimeMenu();
            add({ScreenId::Newspaper, ScreenId::Objectives, ScreenId::Help, ScreenId::Tutorial});
            return ShopViewRule::City;
        case GameMode::Shop:
            add({ScreenId::HeadsUpDisplay, ScreenId::RadialMenu});
            addTimeMenu();
            add({ScreenId::Newspaper, ScreenId::Objectives, ScreenId::Help, ScreenId::Tutorial});
            return ShopViewRule::Shop;
        case GameMode::Title:
            add({ScreenId::Title});
            return ShopViewRule::None;
        case GameMode::Organiser:
            if (current == GameMode::City || current == GameMode::Shop)
                rule = ruleOfCovered(current);
            add({ScreenId::Organiser, ScreenId::Objectives, ScreenId::Help});
            addTimeMenu();
            add({ScreenId::Tutorial});
            return rule;
        case GameMode::OrganiserAlone:
            add({ScreenId::Organiser, ScreenId::Objectives, ScreenId::Help, ScreenId::Tutorial});
            return ShopViewRule::Shop;
        case GameMode::CountryMap:
            add({ScreenId::CountryMap, ScreenId::Tutorial});
            if (clearColourToo_) *clearColourToo_ = false;
            return ShopViewRule::None;
        case GameMode::EndOfDay:
            if (current == GameMode::Organiser) {
                add({hooks.organiserTopPageId ? hooks.organiserTopPageId() : 0});
                // The organiser is itself a cover, so the mode beneath it, second in the history,
                // decides the views. With the history Organiser, Shop the end of day gets the Shop
                // rule.
                const int covered = modes_.size() > 1 ? modes_[1] : 0;
                if (covered == GameMode::City || covered == GameMode::Shop)
                    rule = ruleOfCovered(covered);
            } else if (current <= GameMode::Shop) {
                rule = ruleOfCovered(current);
            }
            add({ScreenId::EndOfDay, ScreenId::Help, ScreenId::Tutorial});
            return rule;
        case GameMode::Story:
            add({ScreenId::Story});
            if (clearColourToo_) *clearColourToo_ = true;
            if (const auto clear = GetAppUiHooks().clearPopupQueue) clear();
            return ShopViewRule::None;
        case GameMode::MiniGame:
            add({ScreenId::MiniGameHost});
            return ShopViewRule::None;
        default:
            return ShopViewRule::None;
    }
}

// Entering the mode that is already current does nothing, so its screens are not activated a
// second time. Otherwise screens leaving are switched off before those entering are switched on,
// and the shop views are settled at the end, over whatever the general walk gave them.
void ScreenManager::SetMode(int mode) {
    if (!modes_.empty() && modes_.front() == mode) return;
    const ShopViewRule rule = BuildModeSet(mode);
    // Pushed before any screen hears of it, so OnActivate sees the new mode.
    if (modes_.size() >= kMostModes) modes_.pop_back();
    modes_.push_front(mode);

    Screen* inGameMenu = nullptr;
    Screen* popupQueue = nullptr;
    // A screen's OnActivate may delete others: every walk over a copy of the
    // list checks that an entry is still held before it touches it. The copy
    // is this call's own: a screen's update may change the mode while the
    // frame's walk holds the frame's copy.
    const std::vector<Screen*> snapshot = screens_;
    ordered_.clear();
    for (Screen* screen : snapshot) {
        if (!Contains(screen)) continue;
        const int id = screen->GetID();
        // The in-game menu and the popup queue belong to no mode: they are only moved in the list,
        // and their active and visible flags stay as they were.
        if (id == ScreenId::InGameMenu) {
            inGameMenu = screen;
        } else if (id == ScreenId::PopupQueue) {
            popupQueue = screen;
        } else if (std::find(modeSet_.begin(), modeSet_.end(), id) == modeSet_.end()) {
            if (screen->active) {
                // The flag changes before the call, so a screen that looks at its own state in
                // OnActivate finds the new one.
                screen->active = false;
                screen->OnActivate(false);
            }
            screen->visible = false;
        }
    }
    for (const int id : modeSet_) {
        for (Screen* screen : snapshot) {
            if (!Contains(screen) || screen->GetID() != id) continue;
            // The mode's list can name an id twice, for instance when a hook returns one that is
            // also added here; the screen keeps its first place.
            if (std::find(ordered_.begin(), ordered_.end(), screen) == ordered_.end())
                ordered_.push_back(screen);
            break;
        }
    }
    if (inGameMenu && Contains(inGameMenu)) ordered_.push_back(inGameMenu);
    for (Screen* screen : ordered_) {
        if (!Contains(screen)) continue;
        // Moving each in turn to the end leaves them last in the mode's order. A list of Tutorial,
        // CityView, CityIcons moved in the order CityView, CityIcons, Tutorial ends as CityView,
        // CityIcons, Tutorial.
        MoveToEnd(screen);
        const int id = screen->GetID();
        // These take their place in the drawing order but are not switched on: Help and the
        // in-game menu keep their state, and in Shop mode the shop views wait for
        // ApplyShopViewRule.
        if (id == ScreenId::Help || id == ScreenId::InGameMenu ||
            (IsShopViewId(id) && mode == GameMode::Shop))
            continue;
        screen->visible = true;
        if (!screen->active) {
            screen->active = true;
            screen->OnActivate(true);
        }
    }
    // Moved after all the others, so popups are drawn on top even of the in-game menu.
    if (popupQueue && Contains(popupQueue)) MoveToEnd(popupQueue);
    // Entering a mode hides the objectives, though the walk above may have made them active.
    if (Screen* objectives = FindChild(ScreenId::Objectives)) objectives->visible = false;
    ApplyShopViewRule(rule);
}

// None switches every shop view off, City keeps them active but hidden, and Shop keeps them active
// with the current shop's visible. OnActivate is called even when the state is unchanged.
void ScreenManager::ApplyShopViewRule(ShopViewRule rule) {
    const int currentShop = rule == ShopViewRule::Shop ? CurrentShopViewId() : 0;
    if (rule == ShopViewRule::Shop && currentShop == 0) return;
    const std::vector<Screen*> snapshot = screens_;
    for (Screen* screen : snapshot) {
        if (!Contains(screen)) continue;
        const int id = screen->GetID();
        if (!IsShopViewId(id)) continue;
        const bool on = rule != ShopViewRule::None;
        screen->visible = rule == ShopViewRule::Shop && id == currentShop;
        screen->active = on;
        screen->OnActivate(on);
        screen->SetShown(screen->visible);
    }
}

// Needs a mode to return to. Both entries are popped because SetMode ignores a mode already in
// front and pushes it again itself. From EndOfDay, Organiser, Shop only Shop is left while
// Organiser is rebuilt, so BuildModeSet sees the shop as the covered mode.
void ScreenManager::Back() {
    if (modes_.size() < 2) return;
    modes_.pop_front();
    const int previous = modes_.front();
    modes_.pop_front();
    SetMode(previous);
}

void ScreenManager::ShowCurrentShopView() { ApplyShopViewRule(ShopViewRule::Shop); }

Screen* ScreenManager::FindVisibleShopView() {
    for (Screen* screen : screens_)
        if (IsShopViewId(screen->GetID()) && screen->visible) return screen;
    return nullptr;
}

bool ScreenManager::Update(float dt) {
    // A screen's update may draw the screens again (an ending loading screen
    // does): the update under way is not entered again, so no screen runs
    // from within its own update and the frame's walk goes on whole.
    if (updating_) return false;
    updating_ = true;
    snapshot_ = screens_;
    UpdateScreens(dt);
    updating_ = false;
    return true;
}

// One walk over snapshot_.
void ScreenManager::UpdateScreens(float dt) {
    int shopViews = 0;
    for (Screen* screen : snapshot_) shopViews += IsShopViewId(screen->GetID()) ? 1 : 0;
    const int kept = std::min(shopViews, kMostShopViews);
    // After the shift accumulators_[0] holds the time of the last kept frames. With three views
    // and a steady dt of 0.016 the array settles at 0.048, 0.032, 0.016, so a hidden view run
    // every third frame receives 0.048.
    for (int i = 0; i + 1 < kept; ++i) accumulators_[i] = accumulators_[i + 1] + dt;
    if (shopViews > 0) {
        accumulators_[kept - 1] = dt;
        turn_ = (turn_ + 1) % shopViews;
    }
    // A hidden view runs when its place among the shop views has the turn,
    // whatever its view index, so every view gets its share.
    int shopPosition = 0;
    // A view deleted earlier in the pass gives its place to the next.
    for (Screen* screen : snapshot_) {
        if (!Contains(screen)) continue;
        const int id = screen->GetID();
        const bool shopView = IsShopViewId(id);
        const int position = shopView ? shopPosition++ : -1;
        // The first six shop view ids pass even when inactive, so a visible one still runs; a
        // hidden one must be active to use its turn.
        if (!screen->active && !(id >= kShopViewBit && id <= kShopViewBit + 5)) continue;
        if (shopView && !screen->visible) {
            if (position == turn_ && screen->active) screen->Update(accumulators_[0]);
            continue;
        }
        screen->Update(dt);
    }
}

bool ScreenManager::Render() {
    for (Screen* screen : screens_)
        if (screen->visible) screen->Render();
    return true;
}

// Topmost first, active screens are told to stop while the others still exist; only then are they
// deleted. The manager owns what is left in its list, so screens must have been created with new.
bool ScreenManager::Cleanup() {
    snapshot_ = screens_;
    for (auto it = snapshot_.rbegin(); it != snapshot_.rend(); ++it) {
        Screen* screen = *it;
        if (!Contains(screen) || !screen->active) continue;
        screen->active = false;
        screen->OnActivate(false);
    }
    // The list is read afresh each round, since a screen's destructor may take others out of it.
    // Unlinking first clears owner, so the destructor does not call back here.
    while (!screens_.empty()) {
        Screen* last = screens_.back();
        RemoveChild(last);
        delete last;
    }
    return true;
}
