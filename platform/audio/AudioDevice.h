// AudioDevice: the one OpenAL Soft device and context of the process, opened by the
// first AudioSystem and closed with the last.  When no device opens (no sound card,
// or ALSOFT_DRIVERS=null fails), everything runs silently: sources still keep time.
#pragma once

namespace audio {

class AudioDevice {
public:
    // Opens the device on the first call (reference counted); false when silent.
    static bool Acquire();
    static void Release();
    static bool available();
    // Bumped each time a device opens, so buffers of a closed device are not reused.
    static int generation();
    // Deletes a clip's buffer when it belongs to the open device.
    static void ReleaseBuffer(unsigned buffer, int generation);
};

}  // namespace audio
