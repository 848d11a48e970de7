#include "game/shop/shop_scene.h"

ShopScene::ShopScene() = default;

ShopScene::~ShopScene() = default;

bool ShopScene::OnMessage(const ActorMessage*) { return false; }

bool ShopScene::Unload(bool) { return true; }

bool ShopScene::Load(int, bool) { return false; }
