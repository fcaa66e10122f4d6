// InstanceLock: one running game per data folder.  Two processes writing one
// preferences store each from the copy they read at start-up would roll progress
// back, so the second start on a folder in use stops instead.  The lock is an
// advisory lock on a file in the folder, which the OS drops when its holder ends in
// any way (a SIGKILL included), so a killed game never blocks the next start.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class InstanceLock {
public:
    static constexpr const char* kFileName = "douse.lock";

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the folder's lock without waiting.  False when another process (or
    // another lock object of this one) holds it, with error naming the holder.  A
    // folder where the lock file cannot even be created gives true with error set:
    // nothing else can run there either, and the store reports its own trouble.
    bool Acquire(const std::filesystem::path& folder, std::string& error);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace engine
