#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/Component.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/data/DataFixture.h"

namespace engine::ui {

/// Counts the clicks that data binds to a button.
class UiProbe : public Component {
public:
    int clicks = 0;
    void Clicked() { ++clicks; }
};

/// An engine with a data folder and the default portrait screen (540x960: half the reference
/// resolution, so canvases scale by 0.5), restored afterwards for the next test.
class UiTest : public ::testing::Test {
protected:
    UiTest() { Screen::SetSize(540, 960); }
    ~UiTest() override { Screen::SetSize(540, 960); }

    /// Writes templates/NAME.json and spawns a copy of it into the scene.
    SceneObject& SpawnTemplate(const std::string& name, const char* json) {
        data.Write("templates/" + name + ".json", json);
        return Spawn(data.Assets().LoadTemplate("templates/" + name));
    }
    static SceneObject& Part(SceneObject& root, const char* path) {
        Transform* found = root.GetTransform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found->Owner();
    }
    static Vector2 CenterOf(SceneObject& element) {
        return element.Get<RectTransform>()->ScreenRect().Center();
    }
    void Step() { data.GetEngine().Step(); }

    fixtures::DataFixture data;
};

}  // namespace engine::ui
