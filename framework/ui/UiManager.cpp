/*
 * Builds screens from templates on demand and controls which of them are visible. Waking up
 * indexes the templates by the class of their screen; a show call then looks in the panel or
 * overlay map, spawns the screen if it is not there, and activates it. The typed templates in the
 * header pass a typeid to the untyped methods here and cast the result back. References to screens
 * are read through Present, so one destroyed elsewhere counts as absent and is rebuilt when next
 * shown.
 */
#include "framework/ui/UiManager.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"

namespace Kelvo::Base {

RB_REGISTER_COMPONENT(Kelvo::Base::UiManager, "UiManager");

namespace {

/// An object that Destroy has marked counts as gone: it must not be shown or kept.
BasePanel* Present(const engine::Ref<BasePanel>& screen) {
    BasePanel* panel = screen.Get();
    return detail::IsPresent(panel) ? panel : nullptr;
}

std::string TemplateName(const engine::SceneObject& root) {
    if (const engine::AssetDatabase* assets = engine::AssetDatabase::Current()) {
        const std::string path = assets->PathOf(&root);
        if (!path.empty()) return "'" + path + "'";
    }
    // Without an asset database, or for a root it has no path for, the log falls back to the
    // object's name.
    return "'" + root.Name() + "'";
}

std::string CollectionName(const UiElementsCollection& collection) {
    const std::string& path = collection.AssetPath();
    return "the UI elements list '" + (path.empty() ? collection.Name() : path) + "'";
}

}  // namespace

void UiManager::Fields(engine::FieldVisitor& v) {
    Singleton::Fields(v);
    v.Field("uiElements", uiElements);
}

void UiManager::OnAwake() {
    Singleton::OnAwake();
    // Both steps run on waking rather than in Begin, so screens can be shown before Begin has run.
    TakeCanvas();
    ReadTemplates();
}

void UiManager::Begin() {
    // A manager added in code before its canvas was picks the canvas up now.
    if (!canvas) TakeCanvas();
    if (!canvas) {
        engine::Log::Error("UiManager on '" + Owner().Name() + "' has no Canvas on its object");
        return;
    }
    // Measured once, here: until then, or without a canvas, CanvasSize returns the initial value,
    // and later canvas changes are not followed.
    canvasSize = canvas->CanvasRect().Size();
}

void UiManager::TakeCanvas() {
    canvas = Get<engine::ui::Canvas>();
    canvasRect = Get<engine::ui::RectTransform>();
}

void UiManager::ReadTemplates() {
    const UiElementsCollection* collection = uiElements.Get();
    if (!collection) {
        engine::Log::Warning("UiManager on '" + Owner().Name() +
                             "' has no uiElements: no screen can be shown");
        return;
    }
    for (std::size_t i = 0; i < collection->panels.size(); ++i) {
        const std::string place =
            CollectionName(*collection) + ", panels[" + std::to_string(i) + "]";
        const engine::SceneObject* root = collection->panels[i].Get();
        if (!root) {
            engine::Log::Error(place + ": no template; skipped");
            continue;
        }
        const BasePanel* screen = root->Get<BasePanel>();
        if (!screen) {
            engine::Log::Error(place + ": the template " + TemplateName(*root) +
                               " has no BasePanel on its root; skipped");
            continue;
        }
        // typeid of the dereferenced pointer gives the screen's actual class, not BasePanel, and
        // that is the key ShowPanel<T> looks up. A template of a subclass of T is therefore not
        // found under T. emplace leaves an existing entry alone: if panels[0] and panels[3] have
        // the same class, panels[0] stays and the warning names panels[3].
        const auto [entry, added] = panelTemplates.emplace(typeid(*screen), collection->panels[i]);
        if (!added) {
            const engine::SceneObject* kept = entry->second.Get();
            engine::Log::Warning(place + ": the template " + TemplateName(*root) + " is a second " +
                                 detail::FullClassName(typeid(*screen)) + "; " +
                                 (kept ? TemplateName(*kept) : std::string("the first")) +
                                 " is kept");
        }
    }
}

engine::Camera* UiManager::Camera() const {
    const engine::ui::Canvas* target = canvas.Get();
    return target ? target->renderCamera.Get() : nullptr;
}

engine::Plane UiManager::CanvasPlane() const {
    const engine::Transform& rect = canvasRect ? canvasRect->GetTransform() : GetTransform();
    // The plane normalises the normal, to zero when its length is 1e-5 or less.
    return engine::Plane(rect.Forward(), rect.Position());
}

// The caller passes either `panels` or `overlays`, which is what keeps a panel and an overlay of
// one class apart. The screen is returned without being shown.
BasePanel* UiManager::GetOrCreate(ScreenMap& map, const std::type_info& type) {
    if (auto found = map.find(type); found != map.end()) {
        if (BasePanel* screen = Present(found->second)) return screen;
        // Destroyed from outside: build it again rather than hand out a dead one.
        map.erase(found);
    }
    auto entry = panelTemplates.find(type);
    const engine::SceneObject* prototype =
        entry == panelTemplates.end() ? nullptr : entry->second.Get();
    if (!prototype) {
        engine::Log::Error("Panel of type " + detail::FullClassName(type) +
                           " does not exist in list");
        return nullptr;
    }
    engine::SceneObject& instance = engine::Spawn(*prototype, GetTransform().Position(),
                                                  engine::Quaternion::Identity(), &Owner());
    // A zero local rotation gives the screen the manager's own orientation, so it lies flat on the
    // canvas even when the canvas object is turned in the world.
    instance.GetTransform().SetLocalRotation(engine::Quaternion::Identity());
    BasePanel* screen = instance.Get<BasePanel>();
    // Recorded before the caller runs Show, so a Show override that asks for this same class gets
    // this instance instead of spawning a second.
    map[type] = screen;
    return screen;
}

BasePanel* UiManager::ShowPanelOf(const std::type_info& type) {
    BasePanel* panel = GetOrCreate(panels, type);
    // Checked before the current panel is hidden, so asking for an unlisted screen leaves the
    // current one up.
    if (!panel) return nullptr;
    if (BasePanel* previous = GetCurrentPanel()) previous->Hide();
    panel->Show();
    // Set after Show has run, so a Show override that calls GetCurrentPanel still sees the
    // previous panel.
    currentPanel = panel;
    panel->Owner().SetSiblingIndex(0);
    return panel;
}

BasePanel* UiManager::ShowOverlayOf(const std::type_info& type) {
    BasePanel* overlay = GetOrCreate(overlays, type);
    if (overlay) overlay->Show();
    return overlay;
}

void UiManager::HidePanel() {
    if (BasePanel* current = GetCurrentPanel()) current->Hide();
    // Cleared after Hide, so a Hide override still finds itself current, and cleared as well when
    // the panel was already destroyed.
    currentPanel = nullptr;
}

BasePanel* UiManager::FindOverlay(const std::type_info& type) const {
    auto found = overlays.find(type);
    return found == overlays.end() ? nullptr : Present(found->second);
}

void UiManager::HideOverlay(BasePanel* overlay) {
    // This check is needed because Present gives nullptr for a destroyed entry: a null argument
    // would match that entry below and then be dereferenced.
    if (!overlay) return;
    for (const auto& [type, instance] : overlays) {
        if (Present(instance) == overlay) {
            overlay->Hide();
            // Leaving at once also matters because Hide may have shown another overlay and changed
            // the map being looped over.
            return;
        }
    }
}

void UiManager::HideAllOverlays() {
    // A Hide override may show another overlay, which would change the map under the loop.
    std::vector<engine::Ref<BasePanel>> shown;
    shown.reserve(overlays.size());
    for (const auto& [type, instance] : overlays)
        shown.push_back(instance);
    for (const engine::Ref<BasePanel>& instance : shown) {
        // Looked up again at its turn, since the Hide of an earlier overlay may have destroyed
        // this one.
        if (BasePanel* overlay = Present(instance)) overlay->Hide();
    }
}

void UiManager::PushOverlayToFront(BasePanel* overlay) {
    if (!overlay) return;
    for (const auto& [type, instance] : overlays) {
        if (Present(instance) == overlay) {
            engine::SceneObject& object = overlay->Owner();
            const engine::SceneObject* parent = object.Parent();
            const engine::Scene* scene = object.GetScene();
            if (parent) {
                // The last sibling is drawn on top: among 4 children the overlay moves to index 3.
                object.SetSiblingIndex(parent->ChildCount() - 1);
            } else if (scene) {
                object.SetSiblingIndex(scene->RootCount() - 1);
            }
            return;
        }
    }
}

BasePanel* UiManager::GetCurrentPanel() const {
    return Present(currentPanel);
}

}  // namespace Kelvo::Base
