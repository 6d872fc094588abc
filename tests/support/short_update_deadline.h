// The update library's deadline of a whole update (15 minutes) shortened in
// tests. Its users include the library's private headers (update/src).
#pragma once

#include "update_client.h"

namespace vt::test {

// The updates begun while it lives end after `seconds` at the most.
struct ShortUpdateDeadline {
    explicit ShortUpdateDeadline(double seconds) { brimsol::UpdateClient::setUpdateDeadline(seconds); }
    ~ShortUpdateDeadline() { brimsol::UpdateClient::setUpdateDeadline(0.0); }
    ShortUpdateDeadline(const ShortUpdateDeadline&) = delete;
    ShortUpdateDeadline& operator=(const ShortUpdateDeadline&) = delete;
};

}  // namespace vt::test
