#pragma once
// The engine with the scene and particle plug-ins, its files and the current
// folder at a temporary folder holding a generated shop's scene and the
// files every shop reads; a company whose city names that shop type.

#include <filesystem>
#include <string>

#include "bench/engine_session.h"
#include "game/model/shop.h"
#include "tools/mkdata/shop_scene.h"

namespace bench {

class ShopSession {
public:
    ShopSession(const mkdata::ShopDescription& description, const std::string& shopType);
    ~ShopSession();
    ShopSession(const ShopSession&) = delete;
    ShopSession& operator=(const ShopSession&) = delete;

    bool Started() const { return started_; }

    Shop shop;

private:
    EngineSession engine_;
    std::filesystem::path folder_;
    std::filesystem::path kept_;
    bool started_ = false;
};

}  // namespace bench
