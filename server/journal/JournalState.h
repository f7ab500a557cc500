#pragma once
// What the journal's page routines share: the store, reading the filter of a request, and
// the one way a failure is reported.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/Cp1252.h"
#include "common/Result.h"
#include "server/pages/modParsers.h"
#include "server/store/CurrentStore.h"
#include "server/store/JournalStore.h"
#include "server/store/JournalText.h"

namespace pelmora::journal {

// A message of a page is written in English with its key in data-say and each value it
// names in a data- attribute of its own (HTML text already); the page's script puts the
// words of its catalogue under that key in its place, the values set in as text, and leaves
// the English where the catalogue has no such key.
struct Value {
    std::string_view name;
    std::string text;
};
inline std::string SaidAs(std::string_view key, std::initializer_list<Value> values = {}) {
    std::string attributes = " data-say=\"" + std::string(key) + "\"";
    for (const Value& v : values)
        attributes += " data-" + std::string(v.name) + "=\"" + v.text + "\"";
    return attributes;
}
inline std::string Said(std::string_view key, std::initializer_list<Value> values,
                        const std::string& english) {
    return "<span" + SaidAs(key, values) + ">" + english + "</span>";
}

// The query's day, from, to, for and by. Fails on a day that is not a day of the calendar
// written YYYY-MM-DD.
Result<JournalFilter> FilterOf(const PageRequest& request);

// The query's `page` (1 when missing or not a number), and the paging of a listing of
// `pages` pages at `page`: "First Previous Page n of m Next Last", each a link `link` makes
// to a page number; with `more`, of more than `pages` pages: "Page n of more than m Next".
// "Page n of m" carries its key and numbers (data-say "page" or "page_more", data-n and
// data-m), under which a page says it in its own language.
int64_t RequestedPage(const PageRequest& request);
std::string PageLinks(int64_t page, int64_t pages,
                      const std::function<std::string(int64_t, std::string_view)>& link,
                      bool more = false);

} // namespace pelmora::journal
