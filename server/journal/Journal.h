#pragma once
// The care journal as the page engine sees it: a transaction with a tid is recorded around
// its report, and the journal is read back as a page block or as a spreadsheet file.
//
// Everything runs on the server's one thread and nothing here lets events run, so a commit
// is never interleaved with another request's. Requests of any other kind never reach the
// store. Failures are answered on the page and reported once through ReportError; nothing
// here throws or ends the program.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/Winsock.h"
#include "server/pages/modParsers.h"
#include "server/store/CurrentStore.h"
#include "server/store/JournalStore.h"

namespace pelmora::journal {

// The PostTrans block's result: `report` unchanged, and after it, when the transaction has a
// non-empty tid and the journal is on, whether the transaction was recorded (committed
// before this returns), was already recorded, or was NOT recorded and why. `fields`: the
// request's fields as the report was made from them (PostTransaction), kept as they are.
// `room`: the characters the page has left for the block; a report that does not fit is
// not recorded.
PageAnswer RecordAround(const PageRequest& request, const TransactionFields& fields,
                        const std::string& remoteAddress, std::string report,
                        size_t room = SIZE_MAX);

// Whether a PostTrans page is asked to show an entry of the journal (entry=TID, no tid),
// and the block that shows it: its report as recorded, what corrects it or what it
// corrects, and the way to correct it for whom may.
bool IsEntryView(const PageRequest& request);
PageAnswer EntryReport(const PageRequest& request);

// The qvo.Correcting() block of the record form: for corrects=TID, the fields of that entry
// for the form to start from, or why it cannot be corrected.
PageAnswer CorrectingBlock(const PageRequest& request);

// The qvo.Journal() block: the recorded transactions as an HTML table, newest first, a page
// of 100 chosen by the query's `page`, filtered by `day`, `from`, `to`, `for` and `by` (the
// days those of the service), an impossible day answered 400. At most
// `budget` characters long (the room the page has left). Empty when the journal is off.
PageAnswer JournalBlock(const PageRequest& request, size_t budget);

// carelog.csv: the transactions of the same filters, all of them, as RFC 4180 CSV in UTF-8
// with a byte-order mark, newest first, written in batches as the socket takes them; a
// page saying why when the journal cannot be read. At most two run at once: a framed
// request beyond them is answered 503 with Retry-After, a bare one closed unanswered. A
// HEAD gets the headers alone and reads nothing.
struct CsvReply {
    std::string page;                      // when `source` is empty: the answer, maybe none
    std::shared_ptr<ReplySource> source{}; // the reply, headers included when framed
    ReplyOutcome outcome{};                // of the page, or of no answer at all
};
CsvReply JournalCsv(const PageRequest& request);

// One cell of carelog.csv: a number as it is, any other text quoted, its quotes doubled and
// an apostrophe before every start of a formula (see the definition).
std::string CsvCell(std::string_view utf8);
// A decimal number with an optional sign, which a spreadsheet program reads as that number
// and which therefore stands in a cell as it is.
bool IsPlainNumber(std::string_view text);

// Whether a request names the journal's spreadsheet file (and the journal is on).
bool IsJournalCsv(const PageRequest& request);

} // namespace pelmora::journal
