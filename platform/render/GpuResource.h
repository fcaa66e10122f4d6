// GpuResource: the GPU copy of a mesh or texture, owned by the CPU-side object and
// created by the GL backend on first draw.  Headless runs never create one.  Copying
// the owner does not copy it: the copy makes its own when drawn.
#pragma once

#include <cstdint>
#include <memory>

namespace render {

struct GpuResource {
    virtual ~GpuResource() = default;
    uint64_t version = 0;  // CPU data version the GPU copy was made from
};

class GpuSlot {
public:
    GpuSlot() = default;
    GpuSlot(const GpuSlot&) {}
    GpuSlot& operator=(const GpuSlot&) {
        p_.reset();
        return *this;
    }
    GpuSlot(GpuSlot&&) noexcept = default;
    GpuSlot& operator=(GpuSlot&&) noexcept = default;
    GpuSlot& operator=(std::unique_ptr<GpuResource> p) {
        p_ = std::move(p);
        return *this;
    }
    GpuResource* get() const { return p_.get(); }

private:
    std::unique_ptr<GpuResource> p_;
};

}  // namespace render
