/*
 * Turns CSV text into checked FacilityCode rows, and such rows back into CSV text. On reading, the
 * text is first split into records of raw cells. The first record fixes which column stands at
 * which position, and each later one is converted to the server's inner text form, checked, and
 * compared with the rows before it. The first thing wrong ends the reading with a Failure, so a
 * caller gets the whole list or none of it. Nothing is stored here: both directions work only on
 * what is passed in and returned.
 */
#include "CodesCsv.h"

#include <algorithm>
#include <array>
#include <optional>

#include "admin/AdminCommands.h"
#include "common/Text.h"
#include "server/store/JournalText.h"

namespace pelmora::admin {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = FoldCase(c);
    return out;
}

// A new column needs its name in kColumns, a case in ReadCodesCsv, and both a heading and a cell
// in WriteCodesCsv. The names in kColumns are in lower case because a header cell goes through
// Lower before it is looked up.
enum class Column { kKind, kCode, kLabel, kRoom, kGroup, kUnit, kRetired };
constexpr std::array<std::pair<std::string_view, Column>, 7> kColumns = {{
    {"kind", Column::kKind},
    {"code", Column::kCode},
    {"label", Column::kLabel},
    {"room", Column::kRoom},
    {"group", Column::kGroup},
    {"unit", Column::kUnit},
    {"retired", Column::kRetired},
}};

// The records of a CSV text: cells split at commas, a quoted cell may hold commas, line breaks
// and doubled quotes; records end at LF or CR LF. A blank line is no record.
struct Record {
    // Counts line ends outside quotes, blank lines included: after a header and one blank line the
    // next record is row 3. A line break inside a quoted cell does not advance it.
    size_t number;
    std::vector<std::string> cells;
};

Result<std::vector<Record>> Records(std::string_view text) {
    std::vector<Record> records;
    Record record{1, {}};
    std::string cell;
    // `wasQuoted` means the cell's quotes have closed, so only a comma or a line end may follow.
    // `any` marks a line that holds something, so that a line of just "" is a record with one
    // empty cell and not a blank line.
    bool quoted = false, wasQuoted = false, any = false;
    size_t row = 1;
    auto endCell = [&] {
        record.cells.push_back(std::move(cell));
        cell.clear();
        wasQuoted = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // The doubled quote must be tested before the closing one. In """" the first quote
            // opens the cell, the middle two add one quote to it, and the last closes it.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        if (c == '"') {
            // A quote opens a cell only as its very first character; even a space before it is
            // refused, and so is a second quoted part after the first has closed.
            if (!cell.empty() || wasQuoted)
                return Failure{0,
                               "row " + std::to_string(row) +
                                   ": a quote stands inside a cell that does not begin with one"};
            quoted = wasQuoted = any = true;
        } else if (c == ',') {
            endCell();
            // A CR with no LF after it is no line end and is taken as text of the cell by the last
            // branch.
            any = true;
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            if (c == '\r') ++i;
            if (any || !cell.empty()) {
                endCell();
                records.push_back(std::move(record));
            }
            record = Record{++row, {}};
            cell.clear();
            any = wasQuoted = false;
        } else {
            if (wasQuoted)
                return Failure{0, "row " + std::to_string(row) + ": text follows a quoted cell"};
            cell += c;
            any = true;
        }
    }
    // Rows do not advance inside quotes, so this names the row in which the open quote began,
    // however many lines it has swallowed since.
    if (quoted) return Failure{0, "row " + std::to_string(row) + ": a quote is never closed"};
    // The last record may lack a line end. After a final line end nothing is pending here, so no
    // empty record is added.
    if (any || !cell.empty()) {
        endCell();
        records.push_back(std::move(record));
    }
    return records;
}

// The lead byte gives the sequence's length, and each following byte adds six bits: E2 82 AC has
// length 3 and yields 0x2, then 0x82, then 0x20AC. A sequence cut off by the end of the text is
// refused before its bytes are read.
bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const size_t length = b < 0x80           ? 1
                              : (b >> 5) == 0x06 ? 2
                              : (b >> 4) == 0x0E ? 3
                              : (b >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || i + length > text.size()) return false;
        char32_t c = length == 1 ? b : b & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3Fu);
        }
        // Indexed by length, the smallest character that needs that many bytes. C0 80 decodes to
        // 0, below 0x80, and is refused as an overlong form; surrogates and values above 0x10FFFF
        // are refused too.
        static constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string Named(const FacilityCode& row) {
    return std::string(KindName(row.kind)) + (row.code.empty() ? "" : " " + row.code);
}

// Written so that a spreadsheet program reads the cell as the text it is.
std::string Cell(std::string_view text) {
    // Quotes are added only where needed: a,"b" is written as "a,""b""", while plain text stays
    // bare. Spaces at either end also call for quotes, since some readers drop them from a bare
    // cell.
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    return "\"" + ReplaceAll(text, "\"", "\"\"") + "\"";
}

} // namespace

Result<std::vector<FacilityCode>> ReadCodesCsv(std::string_view utf8) {
    // Left in place, the mark would become part of the first column's name, which would then match
    // no known column.
    if (utf8.starts_with(kBom)) utf8.remove_prefix(kBom.size());
    Result<std::vector<Record>> records = Records(utf8);
    if (!records) return records.failure();
    if (records->empty())
        return Failure{0, "the file is empty: it needs the header kind,code,label"};
    const Record& header = records->front();
    std::vector<Column> columns;
    for (const std::string& name : header.cells) {
        const std::string folded = Lower(Trim(name));
        const auto known =
            std::ranges::find(kColumns, folded, &std::pair<std::string_view, Column>::first);
        if (known == kColumns.end())
            return Failure{0, "row " + std::to_string(header.number) + ": there is no column \"" +
                                  ForTerminal(FromCommandLine(name)) +
                                  "\"; the columns are kind, code, label, room, group, unit and "
                                  "retired"};
        if (std::ranges::find(columns, known->second) != columns.end())
            return Failure{0, "row " + std::to_string(header.number) + ": the column " + folded +
                                  " is given twice"};
        columns.push_back(known->second);
    }
    for (Column needed : {Column::kKind, Column::kCode, Column::kLabel})
        if (std::ranges::find(columns, needed) == columns.end())
            return Failure{0, "row " + std::to_string(header.number) +
                                  ": the header needs the columns kind, code and label"};

    std::vector<FacilityCode> rows;
    for (size_t r = 1; r < records->size(); ++r) {
        const Record& record = (*records)[r];
        const std::string at = "row " + std::to_string(record.number);
        // Missing cells are not filled in and extra ones not ignored: under a three-column header,
        // a row with a trailing comma has four cells and is refused.
        if (record.cells.size() != columns.size())
            return Failure{0, at + ": " + std::to_string(record.cells.size()) +
                                  " cells, and the header has " + std::to_string(columns.size())};
        FacilityCode row;
        // Held as text until the whole record is read, because the columns may come in any order.
        std::string kind;
        for (size_t c = 0; c < columns.size(); ++c) {
            // Checked on the raw bytes, before the conversion below replaces them.
            if (!IsUtf8(record.cells[c])) return Failure{0, at + ": a cell is not UTF-8 text"};
            const std::string value = Trim(FromCommandLine(record.cells[c]));
            switch (columns[c]) {
            case Column::kKind:
                kind = Lower(value);
                break;
            case Column::kCode:
                row.code = value;
                break;
            case Column::kLabel:
                row.label = value;
                break;
            case Column::kRoom:
                row.room = value;
                break;
            case Column::kGroup:
                row.group = Lower(value);
                break;
            case Column::kUnit:
                row.unit = value;
                break;
            case Column::kRetired:
                row.retired = value;
                break;
            }
        }
        const std::optional<CodeKind> known = KindOf(kind);
        if (!known)
            return Failure{0, at + ": the kind is nurse, resident or service, not \"" +
                                  ForTerminal(kind) + "\""};
        row.kind = *known;
        // The check needs the whole row, and the message names its kind, so this must come after
        // `row.kind` is set.
        if (Status valid = CheckFacilityCode(row); !valid)
            return Failure{0, at + " (" + ForTerminal(Named(row)) +
                                  "): " + ForTerminal(valid.failure().description)};
        // Codes clash without regard to case but only within a kind: nurse jd1 after nurse JD1 is
        // refused, resident JD1 is not. Each row is compared with all earlier ones, so the time
        // grows with the square of the file's length.
        for (size_t k = 0; k < rows.size(); ++k)
            if (rows[k].kind == row.kind && EqualsIgnoreCase(rows[k].code, row.code))
                return Failure{0, at + " (" + ForTerminal(Named(row)) +
                                      "): the code is given in "
                                      "an earlier row already"};
        rows.push_back(std::move(row));
    }
    // A file with only a header succeeds with an empty list; a caller must not take that for a
    // failure.
    return rows;
}

std::string WriteCodesCsv(const std::vector<FacilityCode>& rows) {
    std::string out = "kind,code,label,room,group,unit,retired\r\n";
    for (const FacilityCode& row : rows) {
        // The order must match the heading line above, as nothing else ties a cell to its column.
        const std::array<std::string_view, 7> cells = {
            KindName(row.kind), row.code, row.label, row.room, row.group, row.unit, row.retired};
        for (size_t i = 0; i < cells.size(); ++i)
            out += (i ? "," : "") + Cell(journal::Utf8WithReferences(cells[i]));
        out += "\r\n";
    }
    return out;
}

} // namespace pelmora::admin
