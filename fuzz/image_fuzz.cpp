// PNG decoding: any bytes give an image within the size limit or an empty one.
#include <cstdlib>

#include "platform/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    render::Image img = render::Image::DecodePng(data, size);
    if (img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4) std::abort();
    return 0;
}
