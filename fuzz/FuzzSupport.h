// Shared set-up of the fuzz targets: quiet logs (errors are the expected outcome of
// most inputs and printing them would slow the run down) and the game's component
// registry, so templates decode with every field they can name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Log.h"

namespace fuzzsupport {

inline void Quiet() { engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(3)); }

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzzsupport
