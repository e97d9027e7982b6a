/*
 * Follows a particle system through playing, stopping, clearing, deactivation and its stop action.
 * The tests keep three questions apart: whether it still emits, whether it is playing, and whether
 * it is alive, which also counts leftover particles and, by default, child systems. Calls such as
 * Stop, Clear and Emit show their effect at once, while births by rate or burst, ageing and death
 * need frames or Simulate. Frame counts are chosen to fall shortly before or after the moment of a
 * change.
 */
#include <gtest/gtest.h>

#include "tests/engine/particles/ParticleFixture.h"

namespace engine::fixtures {
namespace {

using ParticleLifecycleTest = ParticleTest;

TEST_F(ParticleLifecycleTest, ANonLoopingSystemStopsPlayingWhenItsLastParticleDies) {
    ParticleSystem& system = Emitter();
    system.looping = false;
    system.duration = 0.5f;
    system.startLifetime = 1;
    system.emission.bursts = {{0, 10, 1, 0.01f}};
    Frames(33);  // 0.55 s: past the duration, the particles still live
    EXPECT_EQ(system.ParticleCount(), 10);
    // Emission ends with the 0.5 s cycle, but the system goes on playing until its particles are
    // dead.
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_TRUE(system.IsAlive());
    for (const Particle& particle : system.Particles()) {
        // The burst starts in the first frame with age 0, so 33 frames give 32 steps of ageing.
        EXPECT_NEAR(particle.age, 32.0f / 60, 1e-4f) << "aged from the frame it started in";
        EXPECT_FLOAT_EQ(particle.lifetime, 1);
    }
    Frames(33);  // 1.1 s
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticleLifecycleTest, ALoopingSystemKeepsPlayingWithNoParticlesLeft) {
    ParticleSystem& system = Emitter();
    system.duration = 0.5f;
    system.startLifetime = 0.1f;
    system.emission.bursts = {{0, 2, 1, 0.01f}};
    // At 0.4 s the burst, which lives 0.1 s, is long gone and the next cycle at 0.5 s hasn't
    // begun.
    Frames(24);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_TRUE(system.IsPlaying());
    // Frame 33 is 0.55 s: the new burst is out and, at about 0.05 s old, not yet dead. A few
    // frames later the count would be 0 again.
    Frames(9);
    EXPECT_EQ(system.ParticleCount(), 2) << "the next cycle's burst";
}

TEST_F(ParticleLifecycleTest, StopLeavesOrClearsTheLiveParticles) {
    struct Case {
        ParticleSystem::StopBehavior behavior;
        int countAfterStop;
        bool aliveAfterStop;
    };
    const Case cases[] = {
        {ParticleSystem::StopBehavior::StopEmitting, 12, true},
        {ParticleSystem::StopBehavior::StopEmittingAndClear, 0, false},
    };
    for (const Case& c : cases) {
        ParticleSystem& system = Emitter();
        system.startSpeed = 3;
        system.startLifetime = 1;
        system.emission.rateOverTime = 30;
        Frames(24);
        ASSERT_EQ(system.ParticleCount(), 12);
        // The first argument extends the call to child systems; the second decides whether live
        // particles stay.
        system.Stop(true, c.behavior);
        EXPECT_FALSE(system.IsPlaying());
        EXPECT_FALSE(system.IsEmitting());
        EXPECT_EQ(system.ParticleCount(), c.countAfterStop);
        EXPECT_EQ(system.IsAlive(), c.aliveAfterStop);
        // After a clear there is no element 0, so the position is read only when particles remain.
        const float zBefore = c.countAfterStop ? system.Particles()[0].position.z : 0;
        // The oldest particle is then about 0.5 s old, half its lifetime, so a change in the count
        // could only come from new emission.
        Frames(6);
        EXPECT_EQ(system.ParticleCount(), c.countAfterStop) << "nothing new after Stop";
        if (c.countAfterStop) {
            EXPECT_NEAR(system.Particles()[0].position.z, zBefore + 3 * 0.1f, 1e-3f)
                << "the live ones go on moving";
        }
        // Another second outlasts the 1 s lifetime, so the stopped system ends up not alive in
        // both cases.
        Frames(60);
        EXPECT_FALSE(system.IsAlive());
    }
}

TEST_F(ParticleLifecycleTest, PlayStopAndClearReachTheChildrenWhenAsked) {
    // A chain of three, so that calls on Burst must reach a grandchild and not only a direct
    // child.
    ParticleSystem& burst = Emitter("Burst");
    ParticleSystem& sparks = Emitter("Sparks", &burst.Owner());
    ParticleSystem& smoke = Emitter("Smoke", &sparks.Owner());
    for (ParticleSystem* system : {&burst, &sparks, &smoke}) {
        system->emission.rateOverTime = 60;
        system->playOnAwake = false;
    }
    burst.Stop();  // the adds above played them before playOnAwake was off
    // Asked with children, so it proves that Stop without arguments halted all three systems.
    ASSERT_FALSE(burst.IsAlive());

    // False keeps the call to this system: 6 frames at 60 a second give it 6 particles and the
    // others none.
    burst.Play(false);
    Frames(6);
    EXPECT_EQ(burst.ParticleCount(), 6);
    EXPECT_EQ(sparks.ParticleCount(), 0);
    EXPECT_FALSE(sparks.IsAlive());
    EXPECT_TRUE(burst.IsAlive(false));

    // Starts the two below without restarting Burst, whose 6 particles grow to 12 instead of being
    // lost.
    burst.Play();
    EXPECT_TRUE(smoke.IsPlaying());
    Frames(6);
    EXPECT_EQ(burst.ParticleCount(), 12) << "already playing: Play goes on";
    EXPECT_EQ(sparks.ParticleCount(), 6);
    EXPECT_EQ(smoke.ParticleCount(), 6);

    // Empties Sparks alone. Smoke, one level down, keeps playing and so still makes Sparks alive
    // when children are counted.
    sparks.Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(smoke.IsPlaying());
    EXPECT_TRUE(sparks.IsAlive()) << "with children: its child still plays";
    EXPECT_FALSE(sparks.IsAlive(false));

    // The default Stop leaves particles: Burst has 12 and Smoke 6, while Sparks was emptied above.
    burst.Stop();
    for (ParticleSystem* system : {&burst, &sparks, &smoke})
        EXPECT_FALSE(system->IsPlaying());
    EXPECT_TRUE(burst.IsAlive()) << "stopped, but particles left below";
    burst.Clear(false);
    EXPECT_EQ(burst.ParticleCount(), 0);
    // No frame has run since Smoke had 6, so the count is exact; it shows that Clear(false) spared
    // the children.
    EXPECT_EQ(smoke.ParticleCount(), 6);
    burst.Clear();
    EXPECT_FALSE(burst.IsAlive());
}

TEST_F(ParticleLifecycleTest, PlayRestartsAStoppedSystemFromTheStartOfItsCycle) {
    ParticleSystem& system = Emitter();
    system.playOnAwake = false;
    system.startDelay = 0.25f;
    system.emission.bursts = {{0.2f, 4, 1, 0.01f}};
    // The system was already playing when it was set up; stopping it lets the delay and the burst
    // be timed from the Play call below.
    system.Stop();
    Frames(30);
    EXPECT_EQ(system.ParticleCount(), 0) << "not played";
    system.Play();
    // The delay ended at 0.25 s, but the burst is due at 0.25 + 0.2 = 0.45 s, about frame 27. The
    // checks at frames 18 and 30 lie on either side of it.
    Frames(18);  // 0.3 s
    EXPECT_EQ(system.ParticleCount(), 0);
    Frames(12);
    EXPECT_EQ(system.ParticleCount(), 4) << "at 0.2 s into the cycle, after the delay";
    // The 4 live particles stay through this Stop, so the second burst brings the count to 8.
    system.Stop();
    system.Play();
    EXPECT_FLOAT_EQ(system.Time(), 0);
    Frames(18);
    EXPECT_EQ(system.ParticleCount(), 4) << "the delay again";
    Frames(12);
    EXPECT_EQ(system.ParticleCount(), 8) << "the burst fires again";
}

TEST_F(ParticleLifecycleTest, EmitAddsParticlesThatLiveWithoutPlaying) {
    ParticleSystem& system = Emitter();
    system.Stop();
    system.startLifetime = 0.5f;
    system.startSpeed = 2;
    system.Emit(7);
    EXPECT_EQ(system.ParticleCount(), 7);
    EXPECT_TRUE(system.IsAlive());
    EXPECT_FALSE(system.IsPlaying());
    Frames(15);
    // 15 frames at speed 2 give 0.5, so an emitted particle moves from the first frame after the
    // call. One from a burst spends its first frame at age 0.
    EXPECT_NEAR(system.Particles()[0].position.z, 0.5f, 1e-3f);
    // Frame 35 is 0.58 s, past the 0.5 s lifetime.
    Frames(20);
    EXPECT_EQ(system.ParticleCount(), 0);
    // Zero and negative counts add nothing and leave the system usable.
    system.Emit(0);
    system.Emit(-3);
    EXPECT_EQ(system.ParticleCount(), 0);
}

TEST_F(ParticleLifecycleTest, DeactivatingClearsAndActivatingPlaysOnAwake) {
    ParticleSystem& system = Emitter();
    system.emission.rateOverTime = 60;
    Frames(10);
    system.Owner().SetActive(false);
    // Read without stepping a frame: deactivation itself removes the particles.
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_FALSE(system.IsPlaying());
    system.Owner().SetActive(true);
    EXPECT_TRUE(system.IsPlaying());
    Frames(5);
    // Only the 5 new frames count; the 10 particles from before are not brought back.
    EXPECT_EQ(system.ParticleCount(), 5);
}

TEST_F(ParticleLifecycleTest, SimulateRunsTheSystemAheadAtOnce) {
    ParticleSystem& system = Emitter();
    system.playOnAwake = false;
    system.Stop();
    system.emission.rateOverTime = 10;
    system.startLifetime = 0.75f;
    system.startSpeed = 1;
    system.Play();
    // Births fall every 0.1 s from 0.1 to 1 s, so at the end the first two would be 0.9 and 0.8 s
    // old, past the 0.75 s lifetime. The oldest survivor is about 0.7 s, which the bounds on the
    // age below check: ageing has to happen within the single call.
    system.Simulate(1);
    EXPECT_NEAR(system.Time(), 1, 1e-4f);
    EXPECT_EQ(system.ParticleCount(), 8) << "10 started, the 2 oldest already dead";
    float oldest = 0;
    for (const Particle& particle : system.Particles())
        oldest = std::max(oldest, particle.age);
    EXPECT_LE(oldest, 0.75f);
    EXPECT_GT(oldest, 0.6f);
}

class ParticleStopActionTest : public ParticleTest {
protected:
    /// Three particles at once that live 0.5 s, from a cycle of 0.2 s.
    ParticleSystem& Puff(ParticleStopAction action, bool looping = false) {
        ParticleSystem& system = Emitter("Puff");
        system.looping = looping;
        system.duration = 0.2f;
        system.startLifetime = 0.5f;
        system.emission.bursts = {{0, 3, 1, 0.01f}};
        system.stopAction = action;
        return system;
    }
};

TEST_F(ParticleStopActionTest, RunsOnceTheSystemHasPlayedOut) {
    struct Case {
        ParticleStopAction action;
        bool active;
        bool alive;
    };
    // For Destroy the active flag is never read, as the loop moves on once the object is gone.
    const Case cases[] = {{ParticleStopAction::None, true, true},
                          {ParticleStopAction::Disable, false, true},
                          {ParticleStopAction::Destroy, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        ParticleSystem& system = Puff(c.action);
        // Held as a Ref because it compares equal to null once the object is destroyed, whereas
        // the plain reference to the system must not be used after that.
        const Ref<SceneObject> object(system.Owner());
        // 29 frames: emission ended at 0.2 s, and the particles are 28 / 60 = 0.47 s old. Three
        // frames more bring them past 0.5 s.
        Frames(29);
        ASSERT_FALSE(system.IsEmitting());
        ASSERT_EQ(system.ParticleCount(), 3);
        EXPECT_TRUE(object->ActiveSelf());
        EXPECT_FALSE(object->IsDestroying()) << "not while a particle lives";
        Frames(3);
        ASSERT_EQ(object != nullptr, c.alive);
        if (!c.alive) continue;
        EXPECT_EQ(object->ActiveSelf(), c.active);
        object->SetActive(false);
    }
}

TEST_F(ParticleStopActionTest, ADisabledSystemPlaysAgainWhenActivated) {
    ParticleSystem& system = Puff(ParticleStopAction::Disable);
    Frames(32);
    ASSERT_FALSE(system.Owner().ActiveSelf());
    // The system plays on awake, so activation starts a fresh cycle: its burst comes in the next
    // frame, and after 32 frames in total it is disabled again.
    system.Owner().SetActive(true);
    Frames(1);
    EXPECT_EQ(system.ParticleCount(), 3);
    Frames(31);
    EXPECT_FALSE(system.Owner().ActiveSelf()) << "and is put away again";
}

TEST_F(ParticleStopActionTest, SimulatingToTheEndRunsItToo) {
    ParticleSystem& system = Puff(ParticleStopAction::Destroy);
    system.Simulate(1);
    // No frame runs after Simulate, so the object is marked for destruction but can still be asked
    // about it.
    EXPECT_TRUE(system.Owner().IsDestroying());
}

TEST_F(ParticleStopActionTest, NeitherALoopingSystemNorOneStoppedByHandRunsIt) {
    ParticleSystem& looping = Puff(ParticleStopAction::Destroy, true);
    looping.Owner().SetName("Looping");
    ParticleSystem& stopped = Puff(ParticleStopAction::Destroy);
    // Stopped at 5 frames, before its 0.2 s cycle is over and with its 3 particles still alive.
    Frames(5);
    stopped.Stop();
    Frames(120);
    EXPECT_FALSE(looping.Owner().IsDestroying());
    EXPECT_FALSE(stopped.Owner().IsDestroying());
    // Its particles have died by now, so running out after a manual Stop is not taken as having
    // played out.
    EXPECT_FALSE(stopped.IsAlive());
}

}  // namespace
}  // namespace engine::fixtures
