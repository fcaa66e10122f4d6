// AudioDevice: the one OpenAL Soft device and context of the process, opened by the
// first AudioSystem and closed with the last.  When no device opens (no sound card),
// everything runs silently: sources still keep time.  ALSOFT_DRIVERS=null asks for no
// output at all, so no device (and no mixing thread) is opened in the first place.
#pragma once

namespace audio {

class AudioDevice {
public:
    // Opens the device on the first call (reference counted); false when silent.
    static bool Acquire();
    static void Release();
    static bool available();
    // False when the environment asks for the null driver: nothing would be heard.
    static bool outputWanted();
    // Bumped each time a device opens, so buffers of a closed device are not reused.
    static int generation();
    // Deletes a clip's buffer when it belongs to the open device.
    static void ReleaseBuffer(unsigned buffer, int generation);
    // A playing voice holds a source; the device offers only a few hundred, so a voice
    // gives its source back when it stops.  0 when silent or when none is left.
    static unsigned NewSource();
    static void DeleteSource(unsigned source, int generation);
    // Sources handed out and not yet given back.
    static int liveSources();
};

}  // namespace audio
