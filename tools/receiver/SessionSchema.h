// SessionSchema: the shape of a posted session document (members, their order and
// their types), as the development receiver checks it.
#pragma once

#include <string>

namespace receiver {

// "" when body is a valid session document, else why not (the first fault found,
// with its JSON path).
std::string ValidateSession(const std::string& body);

}  // namespace receiver
