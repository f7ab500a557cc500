#pragma once
// libpq is loaded when the PostgreSQL store first calls it (see LibPq.cpp).

#include <string>

namespace pelmora::journal {

// Why libpq could not be loaded; empty once it is.
std::string LibPqMissing();

} // namespace pelmora::journal
