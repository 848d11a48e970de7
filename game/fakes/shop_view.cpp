#include "game/fakes/shop_view.h"

#include "game/fakes/fake_log.h"

ShopView::ShopView(int viewIndex) : FakeScreen(kShopViewBit + viewIndex) {}

void ShopScene::ReleaseSharedResources() { FakeLog_Add("ShopScene ReleaseSharedResources"); }
