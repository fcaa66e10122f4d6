// QVBootstrapper: the start-up step of the services library, run once before the first
// scene loads: builds the services template "QVManager" and keeps it across scenes.
#pragma once

#include <string>

namespace gearvane {

class QVBootstrapper {
public:
    static inline const std::string TEMPLATE = "QVManager";
    // Does nothing when a services manager already lives.  False when the template is
    // missing or broken (after one error line).
    static bool ExecuteQVManager();
};

}  // namespace gearvane
