#pragma once
// What the journal's page routines share: the store, reading the filter of a request, and
// the one way a failure is reported.

#include <string>
#include <string_view>

#include "server/common/Result.h"
#include "server/journal/JournalStore.h"
#include "server/pages/modParsers.h"

namespace pelmora::journal {

// The journal's store, opened when it is not (a store that failed earlier is tried again);
// nullptr when the journal is off. On failure the store stays closed.
JournalStore* CurrentStore();
Status OpenStore();

// After a failed use: the store is closed, so that the next use starts afresh, and the
// failure is reported once through ReportError.
void ReportFailure(const Failure& failure);

// The query's day, for and by. Fails on a day that is not YYYY-MM-DD.
Result<JournalFilter> FilterOf(const PageRequest& request);

// & < > " ' as character references.
std::string EscapeHtml(std::string_view text);

} // namespace pelmora::journal
