// Customers' whole visits in the generated level-2 shop, the first with two
// counters, at game speed settings 0 and 2: batches of 25 customers
// requested by the scene as the counters' queues have room, served by
// counter hands of the bench's own, eating at the chairs or taking away, each
// batch followed by the next once the last of it has gone. Simulated seconds
// per CPU second of the session's clock (meals end by the game time) and the
// view's update, against the bare SceneModel::Update of as many customer
// figures as were in the shop on each of the same frames. Also printed: path
// searches and RunUpdate re-runs per frame.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/pair.h"
#include "bench/shop_session.h"
#include "engine/world/clump.h"
#include "framework/app/game_hooks.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/shop/customer.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_view.h"
#include "tools/mkdata/city_table.h"
#include "tools/mkdata/shop_scene.h"

namespace bench {
namespace {

constexpr int kLevel = 2;
constexpr int kBatch = 25;
constexpr int kCounters = 2;
constexpr int kCustomerTypes = 16;
constexpr int kFramesPerIteration = 30;
constexpr int kIterations = 300;  // five minutes of frames
constexpr float kFrame = 1.0f / 30.0f;
constexpr int32_t kServedScore = 5;
constexpr int32_t kStock = 1000;

// A member serving at a counter: greets the customer, answers its order on
// the next update with a fair score and a bag, and is free again when the
// customer leaves the counter.
class CounterHand : public GeneralStaff {
public:
    static constexpr int32_t kServing = 32;

    CounterHand() {
        ResetWalk();
        state = kStateIdleAtPost;
    }
    bool OnMessage(const ActorMessage* message) override {
        if (message->type == MsgGreet) {
            customer = static_cast<Customer*>(message->GetActor());
            state = kServing;
        } else if (message->type == MsgTakeOrder) {
            orderPending = true;
        } else if (message->type == MsgCustomerLeft) {
            customer = nullptr;
            state = kStateIdleAtPost;
        }
        return true;
    }
    bool Update(float dt) override {
        if (!Actor::Update(dt)) return false;
        if (!orderPending || !customer) return true;
        orderPending = false;
        if (scene && scene->bagModel) customer->SetBag(RpClump_Clone(scene->bagModel));
        const ActorMessage served = ActorMessage::Number(MsgOrderServed, kServedScore);
        customer->OnMessage(&served);
        return true;
    }
    RwXformMatrix* GetFootMatrixA() override { return nullptr; }
    RwXformMatrix* GetFootMatrixB() override { return nullptr; }
    bool LeavesNoDirt() override { return true; }
    std::u16string GetName() override { return u"Counter hand"; }
    int GetRosterNumber() override { return 0; }

private:
    bool orderPending = false;
};

// Every product of the shop's level can be made, batch after batch.
void StockShop(Shop& shop) {
    for (int32_t id = 0; id < GameTables::kShopProductCount; ++id) {
        const ProductDef* product = GetProductDef(id);
        if (!product || product->level > kLevel) continue;
        for (int i = 0; i < ProductDef::kFacilitySlots; ++i)
            if (const int32_t type = product->GetRequiredFacility(i); type >= 0)
                shop.slotState.at(size_t(type)) = SlotState::Installed;
        for (int i = 0; i < ProductDef::kIngredientSlots; ++i)
            if (const int32_t stock = product->GetIngredient(i); stock >= 0)
                shop.AddStock(stock, kStock);
    }
}

// A hand at each of the first two serve points, owned by the view.
bool StaffCounters(ShopView& view) {
    if (view.servePoints.size() < size_t(kCounters)) return false;
    for (int i = 0; i < kCounters; ++i) {
        ServePoint& point = *view.servePoints[size_t(i)];
        auto* hand = new CounterHand();
        hand->id = i;
        hand->duty = i;
        hand->scene = &view;
        view.generalStaff.push_back(hand);
        view.AttachActor(hand, false);
        hand->TeleportTo(&point.servePos, &point.queueHead);
        point.staff = hand;
        point.taken = 1;
    }
    return true;
}

// The baseline's figures: one patron of each type in turn, bound to its
// type's model and idling, outside any shop.
std::vector<std::unique_ptr<Patron>> BareFigures() {
    std::vector<std::unique_ptr<Patron>> figures;
    const CustomerModels& models = GetShopProcess().customerModels;
    for (int i = 0; i < kBatch; ++i) {
        const int type = i % kCustomerTypes;
        const CustomerProfile* record = FindCustomerProfile(type);
        const auto group = models.modelGroupByType.find(int16_t(type));
        if (!record || group == models.modelGroupByType.end()) return {};
        auto figure = std::make_unique<Patron>();
        if (!figure->Setup(models.customersFile, std::make_unique<CustomerProfile>(*record),
                           nullptr, group->second))
            return {};
        figure->UpdateIdle(0.0f, nullptr);
        figures.push_back(std::move(figure));
    }
    return figures;
}

// The batch's arrivals: one request a frame while the batch has customers
// left and a counter's queue has room.
struct Arrivals {
    int requested = 0;
    int batches = 0;

    void Next(ShopView& view) {
        if (requested == kBatch) {
            if (!view.customers.empty()) return;
            requested = 0;
            ++batches;
        }
        ServePoint* point = view.FindLeastBusyServePoint();
        Patron* customer = nullptr;
        if (point && view.RequestCustomer(0, point, &customer, nullptr) && customer) ++requested;
    }
};

int32_t TakeReruns(ShopView& view) {
    int32_t reruns = 0;
    const auto take = [&reruns](MessageReceiver* receiver) {
        reruns += receiver->rerunsMade;
        receiver->rerunsMade = 0;
    };
    for (Patron* customer : view.customers) take(customer);
    for (GeneralStaff* member : view.generalStaff) take(member);
    return reruns;
}

void ShopSimulation(benchmark::State& state, int64_t speed) {
    ShopSession session{mkdata::ShopDescriptionForLevel(kLevel), kMkdataShopType};
    InstalledShopGame game;
    std::unique_ptr<ShopView> view;
    if (session.Started() && session.LoadGameTables()) view = LoadedShopView(session.shop, kLevel);
    std::vector<std::unique_ptr<Patron>> figures;
    if (view && StaffCounters(*view)) figures = BareFigures();
    if (figures.empty()) {
        state.SkipWithError("the shop, its tables or its customers did not load");
        return;
    }
    StockShop(session.shop);
    session.shop.closed = 0;
    CreateGameSession();
    GetGame().session->halted = 0;
    GetGame().session->SetSpeed(int(speed));
    GameHooks hooks{};
    Session_FillGameHooks(hooks);
    SetGameHooks(&hooks);
    const float step = kFrame * GetGame().session->speedFactor;
    PathSearchCount searches(view->floorPathFinder);
    Arrivals arrivals;
    std::vector<size_t> present(kFramesPerIteration);
    int64_t frames = 0;
    int64_t reruns = 0;
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            for (size_t& count : present) {
                arrivals.Next(*view);
                searches.Keep();
                GetGame().session->Update(kFrame);
                view->Update(kFrame);
                count = std::min(view->customers.size(), figures.size());
            }
        }));
        reruns += TakeReruns(*view);
        clock.Baseline([&] {
            for (const size_t count : present)
                for (size_t i = 0; i < count; ++i) figures[i]->SceneModel::Update(step);
        });
        frames += kFramesPerIteration;
    }
    ReportRates(state, clock, kFramesPerIteration * double(step), "simulated s/s");
    state.counters["searchesPerFrame"] = double(searches.Searches()) / double(frames);
    state.counters["rerunsPerFrame"] = double(reruns) / double(frames);
    state.counters["batchesDone"] = arrivals.batches;
    DestroyGameSession();
}

}  // namespace

void RegisterShopSimulationBenchmarks() {
    // The engine's generator starts the same way in every run, so its
    // visits and counts repeat exactly.
    for (const int speed : {0, 2}) {
        benchmark::internal::Benchmark* row =
            Register("shop_simulation/" + std::to_string(speed), ShopSimulation, speed);
        if (!Smoke()) row->Iterations(kIterations);
    }
}

}  // namespace bench
