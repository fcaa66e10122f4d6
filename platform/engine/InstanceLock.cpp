#include "platform/engine/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire(const std::filesystem::path& folder, std::string& error) {
    Release();
    const std::string file = (folder / kFileName).string();
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A folder that cannot hold the lock cannot hold the store either; the store
        // reports that itself and keeps this run's progress in memory.
        error = "cannot create " + file + ": " + std::strerror(errno);
        return true;
    }
    // flock locks belong to the open file, so a second lock in this process fails too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        char pid[32] = {};
        ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
        ::close(fd);
        std::string holder = n > 0 ? std::string(pid, static_cast<size_t>(n)) : std::string();
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        error = err == EWOULDBLOCK ? "the data folder " + folder.string() + " is in use by another douse" +
                                         (holder.empty() ? std::string() : " (process " + holder + ")")
                                   : "cannot lock " + file + ": " + std::strerror(err);
        return false;
    }
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    fd_ = fd;
    error.clear();
    return true;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the file drops the lock
    fd_ = -1;
}

}  // namespace engine
