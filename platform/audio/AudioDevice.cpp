/*
 * Keeps one OpenAL device and context alive for as long as someone holds a reference, and hands
 * out sources from it. Acquire and Release must be paired, even when Acquire returned false,
 * because the count goes up either way. Each successful opening gets a new generation number,
 * which callers store beside their buffer and source names and pass back on deletion.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <cstdlib>
#include <string_view>

#include "platform/engine/Log.h"

namespace audio {

namespace {
ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;
int g_refs = 0;
int g_generation = 0;
int g_liveSources = 0;
bool g_warned = false;
bool g_toldNoOutput = false;
}  // namespace

bool AudioDevice::Acquire() {
    // While references remain, a failed opening is not tried again; later callers just learn
    // whether a context exists. A new attempt needs the count to return to zero first.
    if (g_refs++ > 0) return g_context != nullptr;
    if (!outputWanted()) {
        if (!g_toldNoOutput) engine::Log::Debug("[audio] no sound output wanted (null driver); sounds keep time silently");
        g_toldNoOutput = true;
        return false;
    }
    g_device = alcOpenDevice(nullptr);
    if (g_device) {
        // No effect sends: nothing uses them, and each of the context's voices keeps
        // state for every send.
        const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
        g_context = alcCreateContext(g_device, attributes);
        if (!g_context || !alcMakeContextCurrent(g_context)) {
            if (g_context) alcDestroyContext(g_context);
            g_context = nullptr;
            alcCloseDevice(g_device);
            g_device = nullptr;
        }
    }
    if (!g_context) {
        if (!g_warned) engine::Log::Warning("[audio] no audio device could be opened; sounds are silent");
        g_warned = true;
        return false;
    }
    ++g_generation;
    // Sources compute their own distance attenuation (spatial blend, custom curves).
    alDistanceModel(AL_NONE);
    return true;
}

void AudioDevice::Release() {
    if (g_refs == 0 || --g_refs > 0) return;
    if (g_context) {
        // The context has to stop being current before it is destroyed, and it must be gone before
        // its device is closed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(g_context);
        g_context = nullptr;
        g_liveSources = 0;  // they went with the context
    }
    if (g_device) {
        alcCloseDevice(g_device);
        g_device = nullptr;
    }
}

bool AudioDevice::available() { return g_context != nullptr; }

bool AudioDevice::outputWanted() {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    return !(drivers && std::string_view(drivers) == "null");
}
int AudioDevice::generation() { return g_generation; }

void AudioDevice::ReleaseBuffer(unsigned buffer, int generation) {
    // A new device may hand out the same numbers again, so buffer 3 of generation 1 must not
    // delete buffer 3 of generation 2.
    if (buffer && g_context && generation == g_generation) {
        ALuint b = buffer;
        alDeleteBuffers(1, &b);
    }
}

unsigned AudioDevice::NewSource() {
    if (!g_context) return 0;
    // Clears any older error, so that the test below reports on alGenSources alone.
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR || !s) return 0;
    ++g_liveSources;
    return s;
}

void AudioDevice::DeleteSource(unsigned source, int generation) {
    // Sources of an earlier generation went with their context and were already taken off the
    // count in Release.
    if (!source || !g_context || generation != g_generation) return;
    ALuint s = source;
    alSourceStop(s);
    alDeleteSources(1, &s);
    --g_liveSources;
}

int AudioDevice::liveSources() { return g_liveSources; }

}  // namespace audio
