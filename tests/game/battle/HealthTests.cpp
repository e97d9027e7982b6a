/*
 * Checks how hit points are counted down, how a hit and a death are announced, and how bars and
 * floating numbers show them. The Health cases build a bare object under the level and record the
 * announcements through listeners, so what was reported can be compared with what the component
 * holds afterwards. The bar cases take the bar of a complete soldier, or hang an upgrade bar under
 * one, and read the visible result: the fill's x scale, the active flag and the objects spawned
 * under the level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "game/battle/DamageValue.h"
#include "game/battle/Health.h"
#include "game/battle/HealthBar.h"
#include "game/battle/SoldierUpgrade.h"
#include "tests/game/battle/BattleFixture.h"

namespace Kelvo::Rankbrawl::testing {
namespace {

class HealthTest : public BattleFixture {
protected:
    // The object stays inactive while the component is added, so startHp is set before activation;
    // the first Hp() a test reads already equals it. The listeners join only after activation, so
    // the records start empty.
    Health& MakeHealth(int startHp) {
        engine::SceneObject& object = engine::SceneObject::Create("Victim", levelObject_);
        object.SetActive(false);
        Health& health = object.Add<Health>();
        health.startHp = startHp;
        object.SetActive(true);
        health.onDamageTaken.AddListener([this](DamageInfo info) { hits_.push_back(info); });
        health.onKilled.AddListener([this] { ++kills_; });
        return health;
    }

    // Reports in the order they arrived.
    std::vector<DamageInfo> hits_;
    // Counts announcements of death, not victims: one victim can raise it more than once, as
    // Kill() does.
    int kills_ = 0;
};

TEST_F(HealthTest, HitsCountDownReportAndEndAtZeroOnce) {
    Health& health = MakeHealth(5);
    EXPECT_EQ(health.MaxHp(), 5);
    EXPECT_EQ(health.Hp(), 5);

    // 5 - 2 leaves 3, and 3 / 5 gives the normalized 0.6.
    health.TakeDamage(2, {1, 2, 3}, {0, 0, 1});
    ASSERT_EQ(hits_.size(), 1u);
    EXPECT_EQ(hits_[0].hp, 3);
    EXPECT_EQ(hits_[0].fullHp, 5);
    EXPECT_EQ(hits_[0].damage, 2);
    EXPECT_EQ(hits_[0].worldPoint, engine::Vector3(1, 2, 3));
    EXPECT_TRUE(hits_[0].IsFirstHit());
    EXPECT_FLOAT_EQ(health.NormalizedHealth(), 0.6f);

    health.TakeDamage(2, {}, {});
    EXPECT_EQ(hits_.back().hp, 1);
    EXPECT_FALSE(hits_.back().IsFirstHit());

    // 1 - 4 = -3: the report keeps the overshoot, while Hp() reads 0 afterwards.
    health.TakeDamage(4, {}, {});
    EXPECT_EQ(hits_.back().hp, -3);
    EXPECT_TRUE(hits_.back().IsKilled());
    EXPECT_EQ(health.Hp(), 0);
    EXPECT_EQ(kills_, 1);
    EXPECT_EQ(health.NormalizedHealth(), 0);

    // A hit on a dead victim is dropped before any listener hears of it, so the three earlier
    // reports and the single kill stand.
    health.TakeDamage(1, {}, {});
    EXPECT_EQ(hits_.size(), 3u);
    EXPECT_EQ(kills_, 1);
}

TEST_F(HealthTest, PresetValuesStayAndNormalizedHealthNeverDivides) {
    Health& health = MakeHealth(5);
    health.SetValues(0, 0);
    EXPECT_EQ(health.NormalizedHealth(), 0);
    // The maximum comes first, then the hit points. Here -1 of 5 is raised to 0, and below 8 of 4
    // is cut from 2 to 1; the pair 0, 0 above must not end as 0 / 0.
    health.SetValues(5, -1);
    EXPECT_EQ(health.NormalizedHealth(), 0);
    health.SetValues(4, 8);
    EXPECT_EQ(health.NormalizedHealth(), 1);
}

TEST_F(HealthTest, KillEndsAtOnceWithoutAHitEvenWhenDead) {
    Health& health = MakeHealth(5);
    health.Kill();
    // Unlike a hit on a dead victim, a second Kill() is announced again, hence two kills and no
    // hit.
    health.Kill();
    EXPECT_EQ(health.Hp(), 0);
    EXPECT_TRUE(hits_.empty());
    EXPECT_EQ(kills_, 2);
}

TEST_F(HealthTest, DamageThatIsNotANumberIsRefusedWithALogLine) {
    Health& health = MakeHealth(5);
    engine::LogCapture log;
    // Either value would ruin the count for good: 5 less NaN stays NaN, and 5 less infinity is
    // minus infinity. The capture is opened first so that both warnings land in it.
    health.TakeDamage(std::numeric_limits<float>::quiet_NaN(), {}, {});
    health.TakeDamage(std::numeric_limits<float>::infinity(), {}, {});
    EXPECT_EQ(health.Hp(), 5);
    EXPECT_TRUE(hits_.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "not a finite number"), 2u);
    // Negative damage heals, past the maximum too.
    health.TakeDamage(-3, {}, {});
    // 5 - (-3) = 8, with no cut at the starting 5.
    EXPECT_EQ(health.Hp(), 8);
}

TEST_F(HealthTest, AListenerThatHealsKeepsTheVictimAlive) {
    Health& health = MakeHealth(3);
    // Death is judged after the listeners have run, from the hit points they leave. The report was
    // already made with 3 - 5 = -2, but the 2 written here is what counts, so no kill follows.
    health.onDamageTaken.AddListener([&health](DamageInfo) { health.hp = 2; });
    health.TakeDamage(5, {}, {});
    EXPECT_EQ(hits_.back().hp, -2);
    EXPECT_EQ(health.Hp(), 2);
    EXPECT_EQ(kills_, 0);
}

TEST(DamageInfoTest, EffectsAreCopiedAndFoundByKind) {
    const DamageEffectList given{std::make_shared<DamageEffectSlowDown>(0.5f)};
    const DamageInfo info(2, {}, {}, 3, 5, given);
    const DamageEffectSlowDown* slow = nullptr;
    ASSERT_TRUE(info.TryGetEffect(slow));
    EXPECT_EQ(slow->SlowDown, 0.5f);
    // Asking for the base type finds the derived slow-down as well.
    EXPECT_TRUE(info.HasEffect<DamageEffect>());
    EXPECT_FALSE(info.HasEffect<DamageEffectCritical>());
    const DamageEffectCritical other;
    // Starts at a real object, so the check for null below proves that a failed search clears the
    // pointer.
    const DamageEffectCritical* critical = &other;
    EXPECT_FALSE(info.TryGetEffect(critical));
    EXPECT_EQ(critical, nullptr);
    EXPECT_TRUE(DamageInfo(1, {}, {}, 1, 2, {}).effects.empty());
}

TEST(HealthDataTest, AStartOfNoHitPointsIsRefusedWhenLoaded) {
    engine::fixtures::DataFixture data;
    data.Write("templates/Dead.json",
               R"({"name": "Dead", "components": [{"class": "Health", "startHp": 0}]})");
    engine::LogCapture log;
    // One field out of range refuses the whole template. The log line names the file and the path
    // to the field, counting components from 0.
    EXPECT_EQ(data.Assets().FindTemplate("templates/Dead"), nullptr);
    EXPECT_TRUE(log.Contains("templates/Dead.json: /components/0/startHp"));
}

class BarTest : public BattleFixture {
protected:
    // The base set-up must come first, as AddSoldier() needs the level. A fatal failure here keeps
    // the test body from running with a null bar.
    void SetUp() override {
        BattleFixture::SetUp();
        soldier_ = &AddSoldier(Alliance::Player, 2);
        bar_ = soldier_->healthBar.Get();
        ASSERT_NE(bar_, nullptr);
    }
    bool Shown() const { return bar_->topTransform->Owner().ActiveSelf(); }
    // The fill is drawn by stretching it in x, so its local scale is the shown share from 0 to 1.
    float Fill() const { return bar_->fillRenderer->GetTransform().LocalScale().x; }

    Soldier* soldier_ = nullptr;
    HealthBar* bar_ = nullptr;
};

TEST_F(BarTest, AFullAndAnEmptyBarAreHidden) {
    struct Case {
        float value;
        bool shown;
    };
    // Only the exact ends hide the bar; 0.01 still shows. The fill is written in every case,
    // hidden or not, so it is right when the bar appears again.
    for (Case c : {Case{1.0f, false}, Case{0.0f, false}, Case{0.6f, true}, Case{0.01f, true}}) {
        bar_->SetValue(c.value);
        EXPECT_EQ(Shown(), c.shown) << c.value;
        EXPECT_FLOAT_EQ(Fill(), c.value);
    }
    bar_->SetValue(0.6f);
    EXPECT_EQ(bar_->fillRenderer->color, bar_->fillColor.Evaluate(0.6f));
}

TEST_F(BarTest, WholeValuesAreClampedAndAZeroMaximumShowsEmpty) {
    struct Case {
        int value, maxValue;
        float fill;
    };
    // 3 of 2 is cut from 1.5 to 1 and -1 of 2 is raised to 0. A maximum of 0 gives 0 whatever the
    // value, as 0 / 0 would put a NaN into the scale.
    for (Case c :
         {Case{3, 2, 1}, Case{-1, 2, 0}, Case{0, 0, 0}, Case{5, 0, 0}, Case{1, 4, 0.25f}}) {
        bar_->SetValue(c.value, c.maxValue);
        EXPECT_FLOAT_EQ(Fill(), c.fill) << c.value << "/" << c.maxValue;
        EXPECT_FALSE(std::isnan(Fill()));
    }
}

TEST_F(BarTest, ANumberShowsItsDigitsUnderTheLevelTurnedAtMostAQuarter) {
    // Twenty numbers put the limit on the turn to the test many times. The first differs from the
    // rest so that their order can be seen below.
    for (int i = 0; i < 20; ++i)
        bar_->DamageTaken(i == 0 ? 2 : -7);
    const engine::Quaternion protoRotation = bar_->damageValueProto->GetTransform().Rotation();
    int numbers = 0;
    for (std::size_t i = 0; i < levelObject_->ChildCount(); ++i) {
        engine::SceneObject& child = levelObject_->Child(i);
        auto* value = child.Get<DamageValue>();
        // The numbers hang under the level, not under the bar, next to other children that carry
        // no DamageValue.
        if (!value) continue;
        ++numbers;
        EXPECT_TRUE(child.ActiveSelf());
        EXPECT_EQ(value->damageText->text, numbers == 1 ? "2" : "-7");
        // The turn is measured from the prototype's rotation; the extra 0.01 degrees absorbs
        // rounding.
        EXPECT_LE(engine::Quaternion::Angle(protoRotation, child.GetTransform().Rotation()),
                  90.01f);
    }
    EXPECT_EQ(numbers, 20);
}

TEST_F(BarTest, TheUpgradeBarPopsUpOnceWhenFull) {
    engine::SceneObject& barObject = engine::SceneObject::Create("Upgrade", &soldier_->Owner());
    // Kept inactive until the fill and the prototype are assigned, so the component wakes with
    // both in place.
    barObject.SetActive(false);
    auto& upgrade = barObject.Add<SoldierUpgrade>();
    upgrade.fillRenderer =
        &engine::SceneObject::Create("Fill", &barObject).Add<engine::SpriteRenderer>();
    engine::SceneObject& popup = engine::SceneObject::Create("Popup", &barObject);
    popup.SetActive(false);
    upgrade.upgradedProto = &popup.Add<DamageValue>();
    barObject.SetActive(true);

    // Looks at direct children of the level only. The prototype has the same name but hangs under
    // the bar object, so it is not counted and the count starts at 0.
    auto popups = [this] {
        int count = 0;
        for (std::size_t i = 0; i < levelObject_->ChildCount(); ++i) {
            if (levelObject_->Child(i).Name() == "Popup") ++count;
        }
        return count;
    };
    // 8 of 28 fills about 0.29 and must not pop up; 28 of 28 fills 1 and does.
    upgrade.SetValue(8, 28);
    EXPECT_FLOAT_EQ(upgrade.fillRenderer->GetTransform().LocalScale().x, 8.0f / 28.0f);
    EXPECT_EQ(popups(), 0);
    upgrade.SetValue(28, 28);
    EXPECT_FLOAT_EQ(upgrade.fillRenderer->GetTransform().LocalScale().x, 1);
    EXPECT_EQ(popups(), 1);
}

}  // namespace
}  // namespace Kelvo::Rankbrawl::testing
