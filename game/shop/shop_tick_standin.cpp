// Stand-ins until the shop's tick and the UFO's answers land beside the
// view: the tick runs only the receiver's own update, and the UFO cannot be
// sent away.

#include "game/shop/shop_scene.h"

bool ShopScene::Tick(float dt) { return MessageReceiver::Update(dt); }

bool ShopScene::SendUfoAwayWithChopper() { return false; }

bool ShopScene::PayUfoAway() { return false; }
