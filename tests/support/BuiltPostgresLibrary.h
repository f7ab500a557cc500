#pragma once
// A test program loads the PostgreSQL library the build made beside the server program
// (POSTGRES_LIBRARY), not one beside itself; it exports its symbols, as the server does,
// since the library takes the journal's functions from the program that loads it.

#include "server/store/PostgresLibrary.h"

namespace pelmora::testing {

inline const bool kBuiltPostgresLibrary = [] {
    journal::SetPostgresLibraryFile(POSTGRES_LIBRARY);
    return true;
}();

} // namespace pelmora::testing
