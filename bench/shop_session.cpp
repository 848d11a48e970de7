/*
 * Sets up enough of the game to run a shop without a window: an engine on the recording device, a
 * temporary folder with the written shop files, and a company whose city has the wanted shop type.
 * ShopSession comes first, then its game tables if needed; InstalledShopGame plugs in the services
 * while it lives. PathSearchCount wraps the path finders' test to count searches through one
 * global record, so only one counter can be in use at a time.
 */
#include "bench/shop_session.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/plugins/emitter_ext.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_system.h"
#include "framework/app/game_hooks.h"
#include "framework/scene/rws_file.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_services.h"
#include "game/shop/shop_view.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/shop_files.h"

namespace bench {
namespace {

// The scene's plug-ins and the particles a shop view's sparkles need.
bool AttachShopPlugins() {
    return mkdata::AttachScenePlugins() && RpParticleBatch_Attach() && RpParticleSys_Attach() &&
           RpEmitterExt_Attach();
}

// The one count installed at a time: a path finder's test is a plain function.
struct SearchCount {
    // The finders' own test, to which the counting one forwards.
    PathValidFn valid = nullptr;
    int64_t searches = 0;
    // Whether the previous call tested a neighbour of a start node.
    bool inStart = false;
};
SearchCount gCount;

int32_t CountingValid(const PathNode* from, const PathNode* candidate, void* data) {
    // Only a search's start node has no parent. It tests several candidates in a row, so just the
    // first of such a run counts: start, start, node, start makes two searches.
    const bool start = from->parent == nullptr;
    if (start && !gCount.inStart) ++gCount.searches;
    gCount.inStart = start;
    return gCount.valid(from, candidate, data);
}

}  // namespace

ShopSession::ShopSession(const mkdata::ShopDescription& description, const std::string& shopType)
    : engine_(Device::recording, 64, 64, AttachShopPlugins), folder_("velloran-bench-shop-") {
    // Any return before the end leaves started_ unset, which LoadGameTables checks.
    if (!engine_.Started() || !folder_.Enter()) return;
    if (!mkdata::WriteShopScene(folder_.Path(), description) ||
        !Mkdata_WriteShopFiles(folder_.Path()))
        return;
    GetGame().company = std::make_unique<Company>(CompanyState{});
    CityRecord city;
    city.shoptype = shopType;
    GetGame().company->SetCity(std::make_unique<CityDef>(city));
    started_ = true;
}

bool ShopSession::LoadGameTables() {
    // The tables are written before the company reads them.
    return started_ && Mkdata_WriteGameTables(folder_.Path()) &&
           GetGame().company->LoadGameTables();
}

ShopSession::~ShopSession() {
    // Runs before the members are destroyed, so the engine and the folder still exist while the
    // shop, the company and the cache go.
    ShopProcess_Reset();
    GetGame().company.reset();
    RWSfile::ShutdownCache();
}

InstalledShopGame::InstalledShopGame() {
    services_ = GameServices_Absent();
    // The time menu's money pop-ups are no part of a shop's work.
    services_.timeMenuAddMoneyPopup = [](int, const RwVec3*) {};
    Shop_FillGameServices(services_);
    // Installed by address, so this object must stay in place until its destructor takes the
    // services out.
    SetGameServices(&services_);
}

InstalledShopGame::~InstalledShopGame() {
    SetGameHooks(nullptr);
    SetGameServices(nullptr);
}

std::unique_ptr<ShopView> LoadedShopView(Shop& shop, int level) {
    std::unique_ptr<ShopView> view(static_cast<ShopView*>(ShopView_Make(&shop, 0)));
    if (!view || !view->Init() || !view->Load(level, false)) return nullptr;
    return view;
}

PathSearchCount::PathSearchCount(std::vector<PathFinder*> finders) : finders_(std::move(finders)) {
    gCount = SearchCount{};
    Keep();
}

PathSearchCount::~PathSearchCount() {
    // A finder given another test in the meantime keeps it.
    for (PathFinder* finder : finders_)
        if (finder->validFn == CountingValid) finder->validFn = gCount.valid;
}

int64_t PathSearchCount::Searches() const { return gCount.searches; }

void PathSearchCount::Keep() {
    for (PathFinder* finder : finders_) {
        // Skipping wrapped finders lets Keep run repeatedly; storing CountingValid as the original
        // would make it call itself without end. One original is kept for all, so the finders must
        // share the same test.
        if (!finder->validFn || finder->validFn == CountingValid) continue;
        gCount.valid = finder->validFn;
        finder->validFn = CountingValid;
    }
}

}  // namespace bench
