// The cost of the path: an army of followers stepping frames on one island path, and the raw
// queries. Allocations inside the timed loops are counted (allocs_per_iteration should be 0).
#include <benchmark/benchmark.h>

#include "bench/AllocationCount.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"

namespace {

using bench::allocations;

using engine::Engine;
using engine::SceneObject;
using engine::Spline;
using engine::SplineFollower;
using engine::Vector3;

// A path winding over an island: about 260 units through 40 points.
Spline& MakeIslandPath() {
    // Forty points 5 apart in z, from 0 to 195, swing up to 12 sideways and 0.4 up and down, so
    // the path bends throughout.
    Spline& spline = SceneObject::Create("island").Add<Spline>();
    for (int i = 0; i < 40; ++i) {
        const float t = static_cast<float>(i);
        spline.points.push_back({12.0f * std::sin(t * 0.45f), 0.4f * std::sin(t * 0.2f), t * 5.0f});
    }
    // Several benchmarks query the path without ever stepping the engine, so its samples are built
    // here, after the last point is in.
    spline.RebuildImmediate();
    return spline;
}

// Counts allocations over its own lifetime: the constructor notes the running total, and the
// destructor divides the growth by the iterations done. It has to be created after the setup and
// destroyed after the timed loop, while the state is still alive.
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state) : state_(state), start_(allocations) {}
    ~AllocationCounter() {
        state_.counters["allocs_per_iteration"] = benchmark::Counter(
            static_cast<double>(allocations - start_) / static_cast<double>(state_.iterations()));
    }

private:
    benchmark::State& state_;
    long long start_;
};

// One frame of the whole army; items are followers, so items_per_second gives the time per
// follower.
void BM_FollowersStepFrame(benchmark::State& state) {
    Engine engine;
    Spline& path = MakeIslandPath();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        SplineFollower& follower = SceneObject::Create("soldier").Add<SplineFollower>();
        follower.spline = &path;
        // Even followers walk forward and odd ones backward, so both directions are in the
        // measured mix.
        follower.SetSpeed(i % 2 == 0 ? 3.0f : -3.0f);
        // Spreads the starts evenly: with 2000 followers they are 0, 0.0005, 0.001 and so on up to
        // 0.9995.
        follower.SetPercent(static_cast<double>(i) / count);
        follower.SetMotionOffset({0.3f * static_cast<float>(i % 5), 0});
    }
    engine.StepFrames(2);  // Begins, first placements
    state.counters["samples"] = static_cast<double>(path.SampleCount());
    {
        // The inner block ends the count right after the loop; the warm-up frames above stay out
        // of it.
        AllocationCounter counter(state);
        for (auto _ : state) {
            engine.Step();
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FollowersStepFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_Evaluate(benchmark::State& state) {
    Engine engine;
    Spline& path = MakeIslandPath();
    engine::SplineSample sample;
    double percent = 0;
    // Declared after the engine, so it is destroyed first and the engine's teardown is not
    // counted.
    AllocationCounter counter(state);
    for (auto _ : state) {
        percent += 0.000731;
        // Subtracting 1 rather than resetting to 0 keeps the remainder: after 1368 steps percent
        // is about 1.000008 and goes on from 0.000008, so the next pass reads slightly different
        // places.
        if (percent > 1) percent -= 1;
        path.Evaluate(percent, sample);
        benchmark::DoNotOptimize(sample);
    }
}
BENCHMARK(BM_Evaluate);

void BM_Travel(benchmark::State& state) {
    Engine engine;
    Spline& path = MakeIslandPath();
    double percent = 0.5;
    int direction = 1;
    AllocationCounter counter(state);
    for (auto _ : state) {
        percent = path.Travel(percent, 0.05f, direction);
        // Each result is the next start, so turning round at the ends keeps the walk going for any
        // number of iterations.
        if (percent >= 1 || percent <= 0) direction = -direction;
        benchmark::DoNotOptimize(percent);
    }
}
BENCHMARK(BM_Travel);

void BM_CalculateLength(benchmark::State& state) {
    Engine engine;
    Spline& path = MakeIslandPath();
    double a = 0.1, total = 0;
    AllocationCounter counter(state);
    for (auto _ : state) {
        // The interval shrinks and then reverses: a = 0.1 asks for 0.1 to 0.9, a = 0.7 for 0.7 to
        // 0.3.
        a = a > 0.9 ? 0.1 : a + 0.0013;
        total += path.CalculateLength(a, 1 - a);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_CalculateLength);

// Dragging a soldier: the point is projected over the whole path, or a window around it.
void BM_Project(benchmark::State& state) {
    Engine engine;
    Spline& path = MakeIslandPath();
    const double window = static_cast<double>(state.range(0)) / 100.0;
    engine::SplineSample sample;
    double percent = 0.5;
    state.counters["samples"] = static_cast<double>(path.SampleCount());
    AllocationCounter counter(state);
    for (auto _ : state) {
        percent = percent > 0.95 ? 0.05 : percent + 0.0017;
        // The point lies off the path, so the projection has a real distance to close. This
        // Evaluate is inside the timed loop and is part of the reported time.
        const Vector3 point = path.Evaluate(percent).position + Vector3(0.7f, 1.0f, 0.2f);
        // The window is centred on the known answer: an argument of 10 gives 0.1, so percent 0.5
        // searches 0.45 to 0.55.
        path.Project(point, sample, percent - window / 2, percent + window / 2);
        benchmark::DoNotOptimize(sample);
    }
}
BENCHMARK(BM_Project)->Arg(100)->Arg(10);

}  // namespace
