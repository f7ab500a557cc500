// The care journal's texts from arbitrary entries and filters: the qvo.Journal() page block
// (its rows, its summary and its notes on the filter) and the cells of carelog.csv. The
// entries go through a real SQLite journal in a temporary install folder, emptied for each
// input, so what is checked is what a page shows of what was recorded.
//
// Input: a query ("day=...&for=...&page=2"), then entries, each after a byte 0x02, their
// fields in the order of the journal's columns, separated by bytes 0x01.
//
// Rules: every '<' of the block opens a tag the block writes itself; the block of entries
// whose every '<' is another character is the same block with "&lt;" where that character
// is, so that no '<' of an entry reaches the page as it is; no simple cell shows more than
// the cut length (and the "..." that says so); a CSV cell of any text is the text back,
// quoted with its quotes doubled, and none of its starts can begin a formula.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Text.h"
#include "server/journal/Journal.h"
#include "server/pages/modParsers.h"
#include "server/store/JournalStore.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/TempFolder.h"

namespace {

using pelmora::fuzzing::Require;
namespace journal = pelmora::journal;

constexpr size_t kLongestCell = 80; // where the page cuts a value
constexpr size_t kMostEntries = 8;

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

struct Surroundings {
    pelmora::testing::TempInstallFolder site;
    journal::JournalStore* store = nullptr;

    Surroundings() {
        std::unique_ptr<journal::JournalStore> own = journal::StoreFor("");
        store = own.get();
        journal::Start(std::move(own));
        Require(journal::IsOn() && store->IsOpen(), "the journal opens");
        // A commit that waits for the disk would make this a few runs a second; nothing
        // here needs to outlive a crash.
        (void)store->Run("PRAGMA synchronous=OFF", {});
    }
};

// The tags the block writes.
bool IsOwnTag(std::string_view at) {
    static const char* const kTags[] = {
        "<p ",  "<p>",  "</p>",  "<span ",  "</span>",  "<table ", "</table>",
        "<tr>", "<tr ", "</tr>", "<td>",    "</td>",    "<th>",    "</th>",
        "<a ",  "</a>", "<br>",  "<small>", "</small>", "<del>",   "</del>"};
    return std::any_of(std::begin(kTags), std::end(kTags),
                       [&](const char* tag) { return at.starts_with(tag); });
}

// What a cell shows: its text without tags, each character reference one character.
size_t ShownLength(std::string_view cell) {
    size_t shown = 0;
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '<') {
            i = std::min(cell.find('>', i), cell.size());
        } else if (cell[i] == '&' && cell.find(';', i) != std::string_view::npos) {
            i = cell.find(';', i);
            ++shown;
        } else {
            ++shown;
        }
    }
    return shown;
}

void CheckBlock(const std::string& block) {
    for (size_t at = block.find('<'); at != std::string::npos; at = block.find('<', at + 1))
        Require(IsOwnTag(std::string_view(block).substr(at)), "a '<' the block did not write");
    // Cells of one value (no line break, no link of a correction) show at most the cut; a
    // detail has its label before the value ("Comment: ") and its unit after it (" oz",
    // " oz (237 ml)").
    constexpr size_t kLongestUnit = 16;
    for (size_t at = block.find("<td>"); at != std::string::npos; at = block.find("<td>", at)) {
        at += 4;
        const size_t end = block.find("</td>", at);
        Require(end != std::string::npos, "a cell without its end");
        std::string_view cell = std::string_view(block).substr(at, end - at);
        size_t longest = kLongestCell + 3;
        if (const size_t label = cell.find(": "); label != std::string_view::npos && label < 24) {
            cell.remove_prefix(label + 2);
            longest += kLongestUnit;
        }
        if (cell.find("<br>") != std::string_view::npos) continue;
        Require(ShownLength(cell) <= longest, "a cell longer than the cut");
    }
}

void CheckCsvCell(const std::string& text) {
    const std::string cell = journal::CsvCell(text);
    if (text.empty() || journal::IsPlainNumber(text)) {
        Require(cell == text, "an empty cell or a number is written as it is");
        return;
    }
    Require(cell.size() >= 2 && cell.front() == '"' && cell.back() == '"', "a cell quoted");
    // Inside the quotes: every quote doubled; without the apostrophes the cell put in front
    // of a start, the text itself.
    std::string inside;
    const std::string_view body = std::string_view(cell).substr(1, cell.size() - 2);
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '"') {
            Require(i + 1 < body.size() && body[i + 1] == '"', "a quote not doubled");
            ++i;
        }
        inside += body[i];
    }
    std::string withoutApostrophes = inside, textWithout = text;
    std::erase(withoutApostrophes, '\'');
    std::erase(textWithout, '\'');
    Require(withoutApostrophes == textWithout, "the cell is the text");
    // No start (the beginning, and after each separator or line break a program may split
    // at), blanks skipped, begins a formula.
    size_t start = 0;
    for (;;) {
        size_t end = inside.find_first_of(";,\r\n", start);
        std::string_view part = std::string_view(inside).substr(
            start, end == std::string::npos ? std::string::npos : end - start);
        const size_t first = part.find_first_not_of(' ');
        if (first != std::string_view::npos) {
            const char c = part[first];
            const bool formula = c == '=' || c == '+' || c == '-' || c == '@' || c == '\t';
            Require(!formula || journal::IsPlainNumber(part.substr(first)),
                    "a cell that starts a formula");
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// Stands for an entry's '<' in the second block; taken out of the input.
constexpr char kStandIn = '\x03';
constexpr const char* kFilterFields[] = {"day", "from", "to", "for", "by"};

// The journal holding `entries` alone.
void Keep(Surroundings& s, const std::vector<journal::JournalEntry>& entries) {
    (void)s.store->Run("DELETE FROM transactions", {});
    for (const journal::JournalEntry& e : entries)
        (void)s.store->Record(e);
}

std::string BlockOf(const pelmora::PageRequest& request, size_t budget) {
    // The stand-in and the '<' are both written %XX in a link's address.
    return pelmora::ReplaceAll(journal::JournalBlock(request, budget).text, "%03", "%3C");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Surroundings surroundings;
    if (size > 16000) return 0;
    std::string input = pelmora::fuzzing::Text(data, size);
    std::erase(input, kStandIn);
    const std::vector<std::string> parts = Split(input, '\x02');

    std::vector<journal::JournalEntry> entries, standIns;
    bool anyLess = false;
    for (size_t i = 1; i < parts.size() && entries.size() < kMostEntries; ++i) {
        const std::vector<std::string> fields = Split(parts[i], '\x01');
        journal::JournalEntry e;
        for (size_t f = 0; f < fields.size() && f < journal::kJournalColumns.size(); ++f)
            e.*journal::kJournalColumns[f].field = fields[f];
        if (e.tid.empty()) e.tid = "T" + std::to_string(i);
        journal::JournalEntry standIn = e;
        for (const journal::JournalColumn& column : journal::kJournalColumns) {
            CheckCsvCell(e.*column.field);
            std::string& value = standIn.*column.field;
            anyLess = anyLess || value.find('<') != std::string::npos;
            std::replace(value.begin(), value.end(), '<', kStandIn);
        }
        entries.push_back(std::move(e));
        standIns.push_back(std::move(standIn));
    }

    pelmora::PageRequest request =
        pelmora::ParseRequest("GET /journal.htm HTTP/1.1\r\nHost: x\r\n\r\n");
    request.Query = parts[0];
    // A page with room for every row, and one that leaves rows to the spreadsheet.
    Keep(surroundings, entries);
    CheckBlock(BlockOf(request, 600));
    const std::string block = BlockOf(request, SIZE_MAX);
    CheckBlock(block);
    // Only without a filter: a filter compares the fields' texts, which the stand-in orders
    // otherwise than '<'. (A query can bring the stand-in too, written %03.)
    const bool filtered =
        std::any_of(std::begin(kFilterFields), std::end(kFilterFields), [&](const char* name) {
            return !pelmora::GetFormField(request.Query, name).empty();
        });
    if (anyLess && !filtered && block.find(kStandIn) == std::string::npos) {
        Keep(surroundings, standIns);
        const std::string standInBlock =
            pelmora::ReplaceAll(BlockOf(request, SIZE_MAX), std::string(1, kStandIn), "&lt;");
        if (block != standInBlock) {
            const size_t at = static_cast<size_t>(
                std::mismatch(block.begin(), block.end(), standInBlock.begin(), standInBlock.end())
                    .first -
                block.begin());
            const size_t from = at > 60 ? at - 60 : 0;
            std::fprintf(stderr, "block:    %s\nstand-in: %s\n", block.substr(from, 120).c_str(),
                         standInBlock.substr(from, 120).c_str());
        }
        Require(block == standInBlock, "an entry's '<' shown as it is");
    }
    return 0;
}
