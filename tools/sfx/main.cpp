// douse_sfx: renders the game's sound effects and music into a resources folder,
// or checks rendered clips (--stats) so they can be judged without speakers.
//
//   douse_sfx Src/Resources/Sounds            write Effects/<Name>.wav and Musics/<Name>.wav
//   douse_sfx --stats Src/Resources/Sounds    print duration, peak, RMS and loop seam per clip

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/sfx/Music.h"
#include "tools/sfx/Recipes.h"
#include "tools/sfx/Wav.h"

namespace {

// Clips are rendered at this rate and it is also passed to WriteWav, so pitch and duration hold
// only while both uses agree. Stats takes the rate from each file instead.
constexpr uint32_t kSampleRate = 22050;
// An RMS of -40 dB is an amplitude of 0.01 of full scale; a clip strictly below that is reported
// as silent.
constexpr float kSilentRmsDb = -40.0f;

struct ClipEntry {
    std::string folder;
    std::string name;
    bool loop;
};

// Both modes walk this one list, so Stats looks for the same paths that Generate writes. Effects
// carry their recipe's loop flag, while music is always marked as looping and so always gets the
// seam check.
std::vector<ClipEntry> AllClips()
{
    std::vector<ClipEntry> clips;
    for (const sfx::Recipe& recipe : sfx::EffectRecipes()) clips.push_back({"Effects", recipe.name, recipe.loop});
    for (const sfx::MusicTrack& track : sfx::MusicTracks()) clips.push_back({"Musics", track.name, true});
    return clips;
}

// Returns the process exit code. The first failure ends the run, leaving the clips written before
// it on disk.
int Generate(const std::filesystem::path& root)
{
    std::error_code error;
    std::filesystem::create_directories(root / "Effects", error);
    std::filesystem::create_directories(root / "Musics", error);
    if (error) {
        std::fprintf(stderr, "[sfx] cannot create folders under %s: %s\n", root.string().c_str(), error.message().c_str());
        return 1;
    }
    const float rate = static_cast<float>(kSampleRate);
    for (const ClipEntry& clip : AllClips()) {
        // The folder string doubles as the clip kind, so it must match the literal used in
        // AllClips. The dereference relies on FindEffect knowing each name that EffectRecipes
        // listed.
        const sfx::Buffer samples = clip.folder == "Musics" ? sfx::RenderMusic(clip.name, rate) : sfx::Render(*sfx::FindEffect(clip.name), rate);
        const std::string path = (root / clip.folder / (clip.name + ".wav")).string();
        std::string message;
        if (!sfx::WriteWav(path, samples, kSampleRate, message)) {
            std::fprintf(stderr, "[sfx] %s\n", message.c_str());
            return 1;
        }
        std::printf("[sfx] wrote %s (%.2f s)\n", path.c_str(), static_cast<double>(samples.size()) / kSampleRate);
    }
    return 0;
}

// Full scale (1.0) gives 0 dB and 0.5 gives about -6 dB. Zero has no logarithm, so it maps to a
// -200 floor that still prints and compares as a number.
double ToDb(double amplitude) { return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -200.0; }

// Returns 0 only when no clip has a problem, so a script can use the exit code. A clip adds at
// most one to the count, however many checks it fails.
int Stats(const std::filesystem::path& root)
{
    int problems = 0;
    std::uintmax_t totalBytes = 0;
    std::printf("%-24s %7s %9s %9s %8s  %s\n", "clip", "seconds", "peak dB", "rms dB", "clipped", "loop seam");
    for (const ClipEntry& entry : AllClips()) {
        const std::filesystem::path path = root / entry.folder / (entry.name + ".wav");
        std::string error;
        const auto clip = sfx::ReadWav(path.string(), error);
        // Skipping empty clips here also protects the division by the sample count and the front()
        // and back() calls below.
        if (!clip || clip->samples.empty()) {
            std::printf("%-24s MISSING OR EMPTY %s\n", entry.name.c_str(), error.c_str());
            ++problems;
            continue;
        }
        std::error_code sizeError;
        totalBytes += std::filesystem::file_size(path, sizeError);
        const auto& samples = clip->samples;
        double peak = 0.0, sumSquares = 0.0, stepSquares = 0.0;
        int clipped = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
            const double value = samples[i] / 32768.0;
            peak = std::max(peak, std::fabs(value));
            sumSquares += value * value;
            // Counts samples at either end of the range, -32767 included. A single one is enough
            // to mark the clip as a problem.
            if (samples[i] >= 32767 || samples[i] <= -32767) ++clipped;
            if (i > 0) {
                const double step = value - samples[i - 1] / 32768.0;
                stepSquares += step * step;
            }
        }
        const double rms = std::sqrt(sumSquares / static_cast<double>(samples.size()));
        std::string seam = "-";
        bool badSeam = false;
        if (entry.loop) {
            // The wrap from the last sample to the first must look like an ordinary step of the clip:
            // a few typical steps is inaudible, a cut through a slow wave clicks.
            const double wrapStep = std::fabs(samples.back() / 32768.0 - samples.front() / 32768.0);
            // Root mean square of the differences between neighbours; n samples have n - 1 of
            // them, hence the divisor.
            const double typicalStep = std::sqrt(stepSquares / static_cast<double>(samples.size() - 1));
            // With a typical step of 0.01, a wrap of 0.02 passes and a wrap of 0.05 is bad,
            // printed as 5.0 x.
            badSeam = wrapStep > 3.0 * typicalStep;
            char text[80];
            // The 1e-9 floor keeps the printed ratio finite when all samples are equal; the
            // verdict above uses the unfloored step.
            std::snprintf(text, sizeof text, "wrap %.1f x typical step%s", wrapStep / std::max(typicalStep, 1e-9), badSeam ? " BAD" : "");
            seam = text;
        }
        const bool silent = ToDb(rms) < kSilentRmsDb;
        std::printf("%-24s %7.3f %9.1f %9.1f %8d  %s%s\n", entry.name.c_str(),
                    static_cast<double>(samples.size()) / clip->sampleRate, ToDb(peak), ToDb(rms), clipped, seam.c_str(),
                    silent ? "  SILENT" : "");
        if (silent || clipped > 0 || badSeam) ++problems;
    }
    std::printf("total %.1f KB, %d problem(s)\n", static_cast<double>(totalBytes) / 1024.0, problems);
    return problems == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--stats") return Stats(args[1]);
    // Refusing a leading dash sends a mistyped option to the usage text instead of creating a
    // folder with that name.
    if (args.size() == 1 && !args[0].starts_with("-")) return Generate(args[0]);
    std::fprintf(stderr, "usage: douse_sfx OUTPUT_DIR | douse_sfx --stats DIR\n"
                         "  writes DIR/Effects/<Name>.wav and DIR/Musics/<Name>.wav (16-bit mono, %u Hz)\n", kSampleRate);
    // Bad arguments exit with 2, distinct from the 1 that Generate and Stats return.
    return 2;
}
