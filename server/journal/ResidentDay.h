#pragma once
// A resident's day: what the journal holds of one resident on one day, with its totals of
// liquid, food and care time, for the nurse who hands over a shift or the doctor who asks.
//
// The day is the journal's day (that of the service, of its recording where the time cannot
// be read), the resident one room code, so the page's address carries nothing the journal's
// filters do not. An entry counts as the journal shows it: a corrected entry once, in the form
// of its newest correction, a voided one not at all.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "server/pages/modParsers.h"
#include "server/store/JournalStore.h"

namespace pelmora::journal {

// The totals of the entries that count. An amount is kept exactly, in ten-millionths of a
// millilitre or gram, so that ounces and metric amounts add up without rounding each entry;
// `unreadable` counts values that are no amount or no number of minutes, which add nothing.
struct DayTotals {
    int64_t liquid = 0, food = 0; // ten-millionths of a millilitre, of a gram
    int64_t nursingMinutes = 0, trainingMinutes = 0, tlcMinutes = 0;
    int64_t unreadable = 0;
    struct Service {
        std::string code; // as first written that day
        int64_t times = 0;
    };
    std::vector<Service> services; // in the order first given
};
DayTotals TotalsOf(const std::vector<JournalEntry>& counted);

// A total as the page shows it: ounces to a tenth (no ".0"), and whole metric units.
std::string OuncesText(int64_t exact, bool food);
int64_t MetricUnitsOf(int64_t exact);

// The entries of `room` on `day` (YYYY-MM-DD) that count, oldest service first, and how many
// were left out as corrected or voided. `more`: the day has more entries than are read.
struct ResidentDay {
    std::vector<JournalEntry> counted;
    int64_t leftOut = 0;
    bool more = false;
};
Result<ResidentDay> ReadResidentDay(JournalStore& store, std::string_view room,
                                    std::string_view day);

// The qvo.ResidentDay() block of day.htm?for=ROOM&day=YYYY-MM-DD: the day's totals, the
// services given and the entries, at most `budget` characters long; a question for the
// resident and the day while the query names none, an impossible day answered 400. Empty
// when the journal is off.
PageAnswer ResidentDayBlock(const PageRequest& request, size_t budget);

} // namespace pelmora::journal
