// The comfort and quality options: what the save holds reaches the engine's
// display options, a choice survives the next scene's load, and values the
// game never writes (an edited save) fall back to the defaults.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "game/Comfort.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"
#include "tests/support/TestSupport.h"

using Quillon::PlayerPrefs;
namespace keys = Quillon::keys;
namespace comfort = Quillon::comfort;

namespace {

// Gives each test its own engine, log and temporary save folder, and points the static PlayerPrefs
// at that folder before the test body runs. The tests then write options either through
// comfort::choose or straight into PlayerPrefs, and read them back from comfort::saved and the
// engine's display options. If the configuration fails, the fatal assertion in SetUp keeps the
// body from running.
class ComfortTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::configure(folder_, zarbotest::gameKeyText(), &log_)); }

    // Must stay above folder_, which is initialized from its path.
    zarbotest::TempFolder temp_{"zarbo-comfort"};
    const std::string folder_ = temp_.path();
    engine::Log log_;
    engine::Engine engine_;
};

}  // namespace

TEST_F(ComfortTest, AChoiceIsSavedAndReachesTheDisplayOptions) {
    comfort::choose(engine_, {125, true, true, comfort::Quality::Low});
    EXPECT_FLOAT_EQ(engine_.display().textScale, 1.25f);
    EXPECT_TRUE(engine_.display().highContrast);
    EXPECT_FALSE(engine_.display().shadows);
    EXPECT_FLOAT_EQ(engine_.display().sceneResolution, 0.5f);
    EXPECT_FALSE(engine_.display().automaticQuality);

    // The next scene starts from the file.
    PlayerPrefs::DeleteAll();
    // The prefs in memory were just emptied, so the values below can only come from the file that
    // choose wrote.
    ASSERT_TRUE(PlayerPrefs::loadGameFromDevice());
    const comfort::Options o = comfort::saved();
    EXPECT_EQ(o.textSize, 125);
    EXPECT_TRUE(o.reducedMotion);
    EXPECT_TRUE(o.highContrast);
    EXPECT_EQ(o.quality, comfort::Quality::Low);
    EXPECT_TRUE(comfort::reducedMotion());
    EXPECT_LT(comfort::motionSeconds(1.0f), 1.0f);
}

TEST_F(ComfortTest, QualityLevelsAndUnknownValues) {
    const struct {
        std::int32_t saved;
        bool shadows, automatic;
        float resolution;
    } cases[] = {{0, true, true, 1.0f},  {1, true, false, 1.0f}, {2, false, false, 1.0f},
                 {3, false, false, 0.5f}, {9, true, true, 1.0f},  {-1, true, true, 1.0f}};
    for (const auto& c : cases) {
        // Writes the key directly, so numbers outside the Quality levels can reach saved().
        PlayerPrefs::SetInt(keys::quality, c.saved);
        // The cases share one engine, so apply must set each option both ways: after 3 halves the
        // resolution, 9 has to bring back 1.0 and the shadows.
        comfort::apply(engine_, comfort::saved());
        EXPECT_EQ(engine_.display().shadows, c.shadows) << c.saved;
        EXPECT_EQ(engine_.display().automaticQuality, c.automatic) << c.saved;
        EXPECT_FLOAT_EQ(engine_.display().sceneResolution, c.resolution) << c.saved;
    }
    // 90 and 130 lie close to real sizes, yet they fall back to 100 instead of being rounded to
    // the nearest.
    for (std::int32_t odd : {0, 90, 130, 1000}) {
        PlayerPrefs::SetInt(keys::textsize, odd);
        EXPECT_EQ(comfort::saved().textSize, 100) << odd;
    }
    EXPECT_EQ(comfort::nextTextSize(100), 125);
    EXPECT_EQ(comfort::nextTextSize(125), 150);
    EXPECT_EQ(comfort::nextTextSize(150), 100);
    // An unknown size counts as 100, so the next one is 125.
    EXPECT_EQ(comfort::nextTextSize(7), 125);
    EXPECT_FALSE(comfort::reducedMotion());
    EXPECT_FLOAT_EQ(comfort::motionSeconds(1.0f), 1.0f);
}
