#pragma once

// The game screens' tests: an application over the shell's video system with
// the sample data's text table loaded.

#include <gtest/gtest.h>

#include "framework/app/main_framework.h"
#include "framework/app/text_table.h"
#include "tests/framework/app/shell_fixture.h"

namespace screens_test {

class ScreenTest : public app_test::VideoShellTest {
protected:
    void SetUp() override {
        VideoShellTest::SetUp();
        ASSERT_TRUE(video->CreateRasters());
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        app = CreateMainFramework("");
        app->video = video.get();
    }
    void TearDown() override {
        app->video = nullptr;
        app->Shutdown();
        delete app;
        video->DestroyRasters();
        VideoShellTest::TearDown();
    }

    MainFramework* app = nullptr;
};

}  // namespace screens_test
