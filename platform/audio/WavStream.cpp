/*
 * Streams a WAV file in pieces: Open parses the layout and rewinds, then Read converts frames from
 * where frame_ stands. The file stays open between calls, and raw_ is a scratch buffer reused by
 * successive reads.
 */
#include "platform/audio/WavStream.h"

#include <algorithm>

namespace audio {

bool WavStream::Open(const std::string& file, std::string& error) {
    in_.open(file, std::ios::binary | std::ios::ate);
    if (!in_) {
        error = "cannot be read";
        return false;
    }
    // The file was opened at its end, so the position is its size. A failed tellg gives -1, passed
    // on as 0, which ReadLayout refuses.
    std::streamoff size = in_.tellg();
    auto readAt = [this](uint64_t offset, uint8_t* dst, size_t n) -> size_t {
        // A read that reached the end leaves flags set that would make the next read fail.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(reinterpret_cast<char*>(dst), static_cast<std::streamsize>(n));
        return static_cast<size_t>(std::max<std::streamsize>(in_.gcount(), 0));
    };
    error = wav::ReadLayout(readAt, size > 0 ? static_cast<uint64_t>(size) : 0, layout_);
    frame_ = 0;
    return error.empty();
}

size_t WavStream::Read(int16_t* out, size_t maxFrames, bool loop) {
    uint64_t total = frames();
    size_t frameBytes = layout_.bytesPerFrame();
    size_t done = 0;
    // With 100 frames in total, frame_ at 90 and 30 wanted, looping reads 10, wraps to 0 and reads
    // 20. The total > 0 test keeps an empty file from looping forever and frameBytes from being
    // zero in the division.
    while (done < maxFrames && total > 0) {
        if (frame_ >= total) {
            if (!loop) break;
            frame_ = 0;
        }
        size_t n = static_cast<size_t>(std::min<uint64_t>(maxFrames - done, total - frame_));
        raw_.resize(n * frameBytes);
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(layout_.dataOffset + frame_ * frameBytes));
        in_.read(reinterpret_cast<char*>(raw_.data()), static_cast<std::streamsize>(raw_.size()));
        size_t got = static_cast<size_t>(std::max<std::streamsize>(in_.gcount(), 0)) / frameBytes;
        wav::ToPcm16(raw_.data(), got * static_cast<size_t>(layout_.channels), layout_,
                     out + done * static_cast<size_t>(layout_.channels));
        done += got;
        frame_ += got;
        if (got < n) break;  // the file shrank or failed under us
    }
    return done;
}

}  // namespace audio
