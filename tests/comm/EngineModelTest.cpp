// The emulated tuner's vehicle must be believable: the tests read its values as a real engine's.
#include "EngineModel.h"

#include <gtest/gtest.h>

namespace {

// Samples ten minutes of the model every 700 ms and checks each state against fixed limits and
// against the sample before it.
TEST(EngineModel, ValuesAgreeWithEachOther)
{
    const CEngineModel engine;
    // Speed per 1000 rpm in gears one to six: at 3000 rpm in third the speed must be 3 × 21 = 63
    // km/h, within 0.5.
    const double kmhPer1000Rpm[] = {8.5, 14.0, 21.0, 29.0, 37.0, 46.0};
    // Starts below any real temperature so that the first sample always passes the warming check.
    double previousCoolant = -100;
    for (uint32_t ms = 0; ms < 600000; ms += 700) {
        const EngineState s = engine.At(ms);
        EXPECT_GE(s.rpm, 700.0);
        EXPECT_LE(s.rpm, 6500.0);
        EXPECT_GE(s.speedKmh, 0.0);
        // Near the 700 rpm floor the speed need not follow the gear's ratio, so the ratio is
        // checked only above 760 rpm.
        if (s.gear > 0 && s.rpm > 760.0) {
            EXPECT_NEAR(s.speedKmh, s.rpm / 1000.0 * kmhPer1000Rpm[s.gear - 1], 0.5) << ms;
        }
        if (s.gear == 0) {
            EXPECT_LT(s.speedKmh, 3.0);
        }
        EXPECT_GT(s.mapKpa, 20.0);
        EXPECT_LE(s.mapKpa, s.baroKpa);
        EXPECT_GT(s.mafGramsPerSecond, 2.0);
        EXPECT_LT(s.mafGramsPerSecond, 200.0);
        EXPECT_GE(s.coolantC, previousCoolant); // it only warms up
        previousCoolant = s.coolantC;
        EXPECT_LE(s.coolantC, 95.0);
        EXPECT_GE(s.intakeAirC, s.ambientC);
    }
    // Faster and harder means more air.
    EXPECT_GT(engine.At(20000).mafGramsPerSecond, engine.At(5000).mafGramsPerSecond);
}

TEST(EngineModel, EncodesAsJ1979Defines)
{
    const CEngineModel engine;
    const uint32_t ms = 33000;
    const EngineState s = engine.At(ms);
    const std::vector<uint8_t> rpm = engine.EncodePid(0x0C, ms);
    ASSERT_EQ(rpm.size(), 2u);
    // Engine speed comes back in quarters over two bytes: 0x0B, 0x0B8 as 3000 gives 3000 / 4 = 750
    // rpm.
    EXPECT_NEAR((rpm[0] * 256 + rpm[1]) / 4.0, s.rpm, 0.25);
    // Coolant is offset by 40, so a byte of 130 reads as 90 °C.
    EXPECT_NEAR(engine.EncodePid(0x05, ms)[0] - 40, s.coolantC, 0.5);
    EXPECT_NEAR(engine.EncodePid(0x0D, ms)[0], s.speedKmh, 0.5);
    EXPECT_NEAR(engine.EncodePid(0x04, ms)[0] * 100.0 / 255.0, s.loadPercent, 0.5);
    for (const EnginePid& pid : CEngineModel::SupportedPids())
        EXPECT_EQ(engine.EncodePid(pid.pid, ms).size(), pid.size) << pid.pid;
    EXPECT_TRUE(engine.EncodePid(0x03, ms).empty());
    EXPECT_LE(engine.AnalogReading(0, ms), 1023);
}

} // namespace
