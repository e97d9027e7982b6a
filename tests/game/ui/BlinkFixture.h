#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/data/FieldVisitor.h"
#include "engine/events/Event.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "game/ui/BlinkFxBase.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Rankbrawl::testing {

/// Raises onHit when told to; data binds the blink operations to it.
class BlinkSignal : public engine::Component {
public:
    engine::Event<> onHit;
    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v.Field("onHit", onHit);
    }
};

/// Hits its blink once, from its Tick, as a soldier does: `hit` says how.
class BlinkHitter : public engine::Component {
public:
    engine::Ref<BlinkFxBase> hitBlink;
    std::function<void(BlinkFxBase&)> hit;

    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v.Field("hitBlink", hitBlink);
    }
    void Tick() override {
        if (hit && hitBlink) std::exchange(hit, nullptr)(*hitBlink);
    }
};

/// One way of starting a blink, and the look it shows frame by frame: `looks[0]` right after
/// the trigger, `looks[i]` after i frames of 1/60 s ('B' blink look, 'S' standard look).
struct TimingCase {
    const char* name;
    float duration;
    /// Phases of a looping blink; below 0 a plain Trigger(duration).
    int loops;
    const char* looks;
    /// The first frame after which the blink is no longer active.
    int endFrame;
    float timeScale = 1;
};

inline void PrintTo(const TimingCase& c, std::ostream* out) {
    *out << c.name << ": ";
    if (c.loops < 0) {
        *out << "one blink of " << c.duration << " s";
    } else {
        *out << c.loops << " loops of " << c.duration << " s";
    }
    *out << " at time scale " << c.timeScale << ", looks " << c.looks << ", inactive after frame "
         << c.endFrame;
}

// Phases of 0.11 s end at 6.6, 13.2, 19.8 and 26.4 frames, so no end falls on a frame.
inline const TimingCase kTimingCases[] = {
    {"Plain", 0.11f, -1, "BBBBBBBSSSSSSSSSSSSSSSSSSSSSSS", 7},
    {"ZeroLoopsRestoresAtTheNextFrame", 0.11f, 0, "BSSSSSSSSSSSSSSSSSSSSSSSSSSSSS", 1},
    {"OneLoopIsOnePhase", 0.11f, 1, "BBBBBBBSSSSSSSSSSSSSSSSSSSSSSS", 7},
    {"TwoLoopsAreBlinkThenStandard", 0.11f, 2, "BBBBBBBSSSSSSSSSSSSSSSSSSSSSSS", 14},
    {"ThreeLoopsBlinkTwice", 0.11f, 3, "BBBBBBBSSSSSSSBBBBBBSSSSSSSSSS", 20},
    {"FourLoopsEndOnStandard", 0.11f, 4, "BBBBBBBSSSSSSSBBBBBBSSSSSSSSSS", 27},
    // Phases of no length: the quotient is infinite, the phase the smallest int (even).
    {"ZeroDurationLooping", 0, 3, "BSSSSSSSSSSSSSSSSSSSSSSSSSSSSS", 1},
    {"HalfTimeScaleLastsTwiceAsLong", 0.11f, -1, "BBBBBBBBBBBBBBSSSSSSSSSSSSSSSS", 14, 0.5f},
};

inline std::string TimingCaseName(const ::testing::TestParamInfo<TimingCase>& info) {
    return info.param.name;
}

/// An engine with an assets folder, stepped at 1/60 s.
class BlinkTest : public ::testing::Test {
protected:
    static constexpr engine::Color kBlink{1, 0, 0, 1};

    engine::SceneObject& SpawnTemplate(const std::string& name, const std::string& json) {
        data.Write("templates/" + name + ".json", json);
        return engine::Spawn(data.Assets().LoadTemplate("templates/" + name));
    }
    static engine::SceneObject& Part(const engine::SceneObject& root, const char* path) {
        engine::Transform* found = root.GetTransform().Find(path);
        if (!found) throw std::runtime_error(std::string("no part ") + path);
        return found->Owner();
    }
    void Step(int frames = 1) { data.GetEngine().StepFrames(frames); }
    /// Destroys the object at the end of the next frame, and steps that frame.
    void DestroyAndStep(engine::SceneObject& object) {
        engine::Destroy(object);
        Step();
    }

    /// Steps over a timing case's frames after its trigger, and compares the looks `look()`
    /// shows ('B', 'S', anything else for neither) and the frame `active()` turns false.
    template <class Look, class Active>
    void ExpectTiming(const TimingCase& timing, Look look, Active active) {
        std::string looks(1, look());
        int endFrame = active() ? -1 : 0;
        const std::size_t frames = std::string(timing.looks).size();
        for (std::size_t frame = 1; frame < frames; ++frame) {
            Step();
            looks += look();
            if (endFrame < 0 && !active()) endFrame = static_cast<int>(frame);
        }
        EXPECT_EQ(looks, timing.looks);
        EXPECT_EQ(endFrame, timing.endFrame);
    }

    engine::fixtures::DataFixture data;
};

}  // namespace Kelvo::Rankbrawl::testing
