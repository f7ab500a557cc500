// The libpq functions the PostgreSQL store calls, each passed on to the library loaded the
// first time one is called. Linked at start-up, libpq and what it needs (Kerberos, LDAP,
// TLS) cost every server 5 MiB and a part of its start-up, although most never use a
// PostgreSQL journal. A function the store starts to use must be added here, or the
// program does not link.
#include <dlfcn.h>

#include <cstdio> // before libpq-fe.h, so that only libpq's own names are hidden below
#include <string>

// Hidden, so that libpq's calls of its own functions never come back through these.
#pragma GCC visibility push(hidden)
#include <libpq-fe.h>
#pragma GCC visibility pop

#include "server/journal/LibPq.h"

namespace pelmora::journal {

namespace {

struct Library {
    void* handle = nullptr;
    std::string failure;
};

const Library& Loaded() {
    static const Library library = [] {
        Library l;
        l.handle = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) l.failure = ::dlerror();
        return l;
    }();
    return library;
}

template <class Function> Function* Real(const char* name) {
    void* handle = Loaded().handle;
    return handle ? reinterpret_cast<Function*>(::dlsym(handle, name)) : nullptr;
}

} // namespace

std::string LibPqMissing() {
    return Loaded().failure;
}

} // namespace pelmora::journal

using pelmora::journal::Real;

// Without the library every call fails the way libpq fails without a connection.
#define PASS_ON(result, name, parameters, arguments, otherwise)                                    \
    result name parameters {                                                                       \
        static auto* const real = Real<decltype(name)>(#name);                                     \
        return real ? real arguments : otherwise;                                                  \
    }

PASS_ON(PGconn*, PQconnectdbParams,
        (const char* const* keywords, const char* const* values, int expand),
        (keywords, values, expand), nullptr)
PASS_ON(ConnStatusType, PQstatus, (const PGconn* conn), (conn), CONNECTION_BAD)
PASS_ON(char*, PQerrorMessage, (const PGconn* conn), (conn), const_cast<char*>(""))
PASS_ON(int, PQsetClientEncoding, (PGconn * conn, const char* encoding), (conn, encoding), -1)
PASS_ON(PQnoticeProcessor, PQsetNoticeProcessor,
        (PGconn * conn, PQnoticeProcessor processor, void* argument), (conn, processor, argument),
        nullptr)
PASS_ON(PGresult*, PQexec, (PGconn * conn, const char* query), (conn, query), nullptr)
PASS_ON(PGresult*, PQexecParams,
        (PGconn * conn, const char* command, int count, const Oid* types, const char* const* values,
         const int* lengths, const int* formats, int resultFormat),
        (conn, command, count, types, values, lengths, formats, resultFormat), nullptr)
PASS_ON(int, PQsendQueryParams,
        (PGconn * conn, const char* command, int count, const Oid* types, const char* const* values,
         const int* lengths, const int* formats, int resultFormat),
        (conn, command, count, types, values, lengths, formats, resultFormat), 0)
PASS_ON(PGresult*, PQgetResult, (PGconn * conn), (conn), nullptr)
PASS_ON(int, PQconsumeInput, (PGconn * conn), (conn), 0)
PASS_ON(int, PQisBusy, (PGconn * conn), (conn), 0)
PASS_ON(int, PQsocket, (const PGconn* conn), (conn), -1)
PASS_ON(int, PQflush, (PGconn * conn), (conn), -1)
PASS_ON(ExecStatusType, PQresultStatus, (const PGresult* result), (result), PGRES_FATAL_ERROR)
PASS_ON(char*, PQresultErrorField, (const PGresult* result, int field), (result, field), nullptr)
PASS_ON(int, PQntuples, (const PGresult* result), (result), 0)
PASS_ON(int, PQnfields, (const PGresult* result), (result), 0)
PASS_ON(char*, PQcmdTuples, (PGresult * result), (result), const_cast<char*>(""))
PASS_ON(char*, PQgetvalue, (const PGresult* result, int row, int column), (result, row, column),
        const_cast<char*>(""))
PASS_ON(int, PQgetlength, (const PGresult* result, int row, int column), (result, row, column), 0)

void PQfinish(PGconn* conn) {
    static auto* const real = Real<decltype(PQfinish)>("PQfinish");
    if (real) real(conn);
}

void PQclear(PGresult* result) {
    static auto* const real = Real<decltype(PQclear)>("PQclear");
    if (real) real(result);
}
