/*
 * Checks the WAV encoder and decoder byte for byte, then renders the effect recipes and music
 * tracks at one sample rate and measures the results. The effects and the music share one helper,
 * which tests peak, loudness and, for loops, the jump from the last sample back to the first. The
 * thresholds are measured on real renders, so a change to a recipe or to the synthesis code can
 * fail here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tools/sfx/Music.h"
#include "tools/sfx/Recipes.h"
#include "tools/sfx/Wav.h"

namespace {

constexpr float kRate = 22050.0f;

TEST(SfxWav, RoundTripRoundsAndClamps)
{
    // 0.5 * 32767 is 16383.5 and rounds away from zero to 16384. 1.7 and -3.0 clamp to full scale,
    // and the last value scales to 0.6, which truncation would turn into 0.
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.7f, -3.0f, 1.0f / 32767.0f * 0.6f};
    const std::vector<uint8_t> bytes = sfx::EncodeWav(samples, 22050);
    ASSERT_EQ(bytes.size(), 44u + samples.size() * 2);

    std::string error;
    const auto clip = sfx::DecodeWav(bytes, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sampleRate, 22050u);
    const std::vector<int16_t> expected = {0, 16384, -16384, 32767, -32767, 32767, -32767, 1};
    EXPECT_EQ(clip->samples, expected);
}

TEST(SfxWav, RejectsWhatItCannotRead)
{
    std::string error;
    EXPECT_FALSE(sfx::DecodeWav({'R', 'I', 'F', 'F'}, error));

    std::vector<uint8_t> stereo = sfx::EncodeWav({0.1f, 0.2f}, 22050);
    // The format body starts at byte 20 and the channel count sits two bytes into it.
    stereo[22] = 2; // channel count
    EXPECT_FALSE(sfx::DecodeWav(stereo, error));

    std::vector<uint8_t> truncated = sfx::EncodeWav({0.1f, 0.2f}, 22050);
    // The data chunk still declares 4 bytes but only 3 remain.
    truncated.resize(truncated.size() - 1);
    EXPECT_FALSE(sfx::DecodeWav(truncated, error));
}

// Guards the tuning of the recipe table: every clip is audible, inside full scale,
// reproducible, and every loop wraps without a click.
void ExpectGoodClip(const std::string& name, const sfx::Buffer& clip, bool loop)
{
    // A fatal assertion leaves only this helper, so the caller's loop goes on to the next clip.
    ASSERT_FALSE(clip.empty()) << name;
    double sumSquares = 0.0, stepSquares = 0.0;
    float peak = 0.0f;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        ASSERT_TRUE(std::isfinite(clip[i])) << name << " sample " << i;
        peak = std::max(peak, std::fabs(clip[i]));
        sumSquares += static_cast<double>(clip[i]) * clip[i];
        if (i > 0) stepSquares += static_cast<double>(clip[i] - clip[i - 1]) * (clip[i] - clip[i - 1]);
    }
    EXPECT_LE(peak, 0.9f) << name;
    EXPECT_GT(std::sqrt(sumSquares / static_cast<double>(clip.size())), 0.01) << name << " is nearly silent";
    if (loop) {
        // A wrap no bigger than a few typical steps is inaudible; a cut through a slow wave is not.
        const double typicalStep = std::sqrt(stepSquares / static_cast<double>(clip.size() - 1));
        EXPECT_LE(std::fabs(clip.back() - clip.front()), 3.0 * typicalStep) << name << " clicks at its loop point";
    }
}

TEST(SfxRecipes, EveryClipIsAudibleBoundedAndRepeatable)
{
    for (const sfx::Recipe& recipe : sfx::EffectRecipes()) {
        const sfx::Buffer clip = sfx::Render(recipe, kRate);
        // Adding 0.5 before the cast rounds to the nearest sample.
        EXPECT_EQ(clip.size(), static_cast<std::size_t>(recipe.seconds * kRate + 0.5f)) << recipe.name;
        ExpectGoodClip(recipe.name, clip, recipe.loop);
        EXPECT_EQ(clip, sfx::Render(recipe, kRate)) << recipe.name << " is not deterministic";
    }
}

TEST(SfxMusic, EveryPieceRunsOverAMinuteAndLoopsCleanly)
{
    ASSERT_EQ(sfx::MusicTracks().size(), 3u);
    for (const sfx::MusicTrack& track : sfx::MusicTracks()) {
        const sfx::Buffer piece = sfx::RenderMusic(track.name, kRate);
        EXPECT_GT(static_cast<float>(piece.size()) / kRate, 60.0f) << track.name;
        ExpectGoodClip(track.name, piece, true);
    }
    EXPECT_TRUE(sfx::RenderMusic("NoSuchPiece", kRate).empty());
}

} // namespace
