/*
 * Writes the nurse, resident and service lists of the care-log pages by laying the facility's own
 * code rows over the built-in tables, and carries out an administrator's changes to those rows.
 * For a list, FirstBlock reads the block's argument and inner text out of the page; nurses and
 * residents are then put together by Merged, while services are edited line by line in the text
 * the block holds. FacilityCodesBlock carries out a posted change before it writes its table. They
 * share the snapshot from CurrentFacilityCodes, so a refresh has to come before the snapshot is
 * read.
 */
#include "FacilityPages.h"

#include <algorithm>
#include <ctime>

#include "common/Text.h"
#include "server/pages/ActivePage.h"
#include "server/pages/SignIn.h"
#include "server/store/Accounts.h"
#include "server/store/CurrentStore.h"
#include "server/store/FacilityStore.h"
#include "server/store/JournalText.h"
#include "server/transactions/modLookup.h"

namespace pelmora {

namespace {

// A block's argument is compared with these exactly, case included. A place that a list does not
// know gives an empty list, not an error.
constexpr std::string_view kForm = "form";
constexpr std::string_view kFilter = "filter";
constexpr std::string_view kCodes = "codes";
// The nurse an account signs as.
constexpr std::string_view kAccounts = "accounts";
// What the codes page writes where the report puts in the value of a service's field.
constexpr std::string_view kEllipsis = "\x85";

// One line of a nurse or resident list before it becomes HTML: name and room are still plain here
// and are escaped where the line is written.
struct Listed {
    std::string code, name, room;
    bool offered = true;
};

std::string Html(std::string_view text) {
    return journal::EscapeHtmlKeepingReferences(text);
}

// The server's local date, in the form a retirement is stamped with and Offered is asked about.
std::string Today() {
    return LocalTimeText(std::time(nullptr), "%Y-%m-%d");
}

// The built-in rows of a kind with the facility's labels, rooms and retirements, then the
// facility's own codes; a list shows only what is offered on `day`, but the journal's filter,
// which finds the entries of a retired nurse or resident, shows them too.
std::vector<Listed> Merged(CodeKind kind, const FacilityCodes& codes, std::string_view day,
                           bool withRetired) {
    std::vector<Listed> listed;
    for (const CodeTableRow& row : CodeTableRows(TableOf(kind))) {
        // The built-in text stands as the name until a facility row replaces it. Without such a
        // row the item stays offered.
        Listed item{.code = std::string(row.code), .name = Trim(row.text), .room = {}};
        if (kind == CodeKind::kResident) {
            // "Room 201-1 Mr. T. Okafor "
            const std::string_view rest = row.text.substr(std::string_view("Room ").size());
            // For the row above, rest is "201-1 Mr. T. Okafor " and blank is 5, so the room is
            // "201-1" and the name "Mr. T. Okafor". Every built-in resident's text must start with
            // "Room ", since the first five characters are cut off unread.
            const size_t blank = rest.find(' ');
            item.room = std::string(rest.substr(0, blank));
            item.name = Trim(rest.substr(blank + 1));
        }
        // A facility row for a built-in code changes the item in place, so it keeps its position
        // in the table's order.
        if (const FacilityCode* own = codes.Find(kind, row.code)) {
            item.name = own->label;
            if (kind == CodeKind::kResident) item.room = own->room;
            item.offered = Offered(*own, day);
        }
        listed.push_back(std::move(item));
    }
    // Rows for built-in codes were applied above; without the IsBuiltInCode test they would be
    // listed twice.
    for (const FacilityCode& own : codes.rows)
        if (own.kind == kind && !IsBuiltInCode(kind, own.code))
            listed.push_back({own.code, own.label, own.room, Offered(own, day)});
    if (!withRetired) std::erase_if(listed, [](const Listed& l) { return !l.offered; });
    return listed;
}

// Puts a line break between lines and none after the last: "a" and "b" give "a\nb". Empty lines at
// the very start leave no break, because out is still empty when the next line comes.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += (out.empty() ? "" : "\n") + line;
    return out;
}

// An id for a code, as the generator makes it: codes hold "/", "." and "-".
std::string Slug(std::string_view code) {
    // "12.5/a" becomes "12_5_a". The result serves for ids only; the checkbox's value keeps the
    // code itself.
    std::string slug(code);
    for (char& c : slug)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = '_';
    return slug;
}

// Between the ">" that ends the tag starting at `from` and the next `close`.
std::pair<size_t, size_t> Content(std::string_view line, size_t from, std::string_view close) {
    // Gives the start and length of the text. In "<td>Bath</td>" from 0 with "</td>", open is 3
    // and end is 8, so the answer is {4, 4}. A `from` of npos, from a search that found nothing,
    // ends in the npos answer too.
    const size_t open = line.find('>', from);
    if (open == std::string_view::npos) return {std::string_view::npos, 0};
    const size_t end = line.find(close, open + 1);
    if (end == std::string_view::npos) return {std::string_view::npos, 0};
    return {open + 1, end - open - 1};
}

void ReplaceContent(std::string& line, size_t from, std::string_view close,
                    const std::string& text) {
    // A line without the tag or its close is left as it is, so callers may pass the result of a
    // find unchecked.
    const auto [start, length] = Content(line, from, close);
    if (start != std::string_view::npos) line.replace(start, length, text);
}

// Takes the first `after` that follows the first `before`; if either is missing the answer is
// empty.
std::string Between(std::string_view line, std::string_view before, std::string_view after) {
    const size_t start = line.find(before);
    if (start == std::string_view::npos) return {};
    const size_t end = line.find(after, start + before.size());
    if (end == std::string_view::npos) return {};
    return std::string(line.substr(start + before.size(), end - start - before.size()));
}

// The codes page's wording of a service: its report text, with "…" where the value goes.
std::string Wording(const FacilityCode& own) {
    // Only a built-in service with a field gets the mark and the text that follows the value. A
    // code the facility added matches no built-in row and keeps its report text alone.
    std::string text = ReportText(own);
    for (const CodeTableRow& row : CodeTableRows(CodeTable::Services))
        if (EqualsIgnoreCase(row.code, own.code) && !row.field.empty())
            text += std::string(kEllipsis) + std::string(row.afterField);
    return Trim(text);
}

// The text may hold posted codes and labels, so it is escaped here and callers pass it plain.
std::string Said(bool done, const std::string& text) {
    return done ? "<p class=\"Admin Done\">" + Html(text) + "</p>" + kCrLf
                : "<p class=\"problem Admin Failed\">Not done: " + Html(text) + "</p>" + kCrLf;
}

// The facility's row of a code as a change starts from: its own row, or the built-in row's
// label and room, or a new row.
FacilityCode Starting(const FacilityCodes& codes, CodeKind kind, const std::string& code) {
    // Returns a copy, which the caller may change without touching the shared snapshot.
    if (const FacilityCode* own = codes.Find(kind, code)) return *own;
    FacilityCode row{.kind = kind, .code = code};
    for (const CodeTableRow& built : CodeTableRows(TableOf(kind))) {
        if (!EqualsIgnoreCase(built.code, code)) continue;
        // The match ignores case, so the table's spelling replaces the one that was typed, and the
        // change is stored under the built-in code.
        row.code = std::string(built.code);
        row.label = Trim(built.text);
        if (kind == CodeKind::kResident) {
            row.room = RoomLabel(code);
            // Cuts "Room " and the room off the front: with the room "201-1", ten characters go
            // from "Room 201-1 Mr. T. Okafor" and "Mr. T. Okafor" is left. RoomLabel must
            // therefore give the room as the text writes it.
            row.label = Trim(row.label.substr(std::string_view("Room ").size() + row.room.size()));
        }
    }
    return row;
}

// A posted change of a row, as the administrator `account` asked for it.
std::string Change(const PageRequest& request, const std::string& account,
                   journal::JournalStore& store) {
    // Comes before any field is read: a signed-in session alone does not show that the post was
    // sent from this site's own page.
    if (signin::CrossSite(request)) return Said(false, "the request came from another site");
    const std::optional<CodeKind> kind = KindOf(FormValue(request.Query, "kind"));
    const std::string code = Trim(FormValue(request.Query, "code"));
    const std::string action = FormValue(request.Query, "action");
    if (!kind) return Said(false, "the kind is nurse, resident or service");
    if (code.empty()) return Said(false, "a code is needed");
    // Holding the pointer keeps this snapshot alive while it is read, even if another takes its
    // place.
    const std::shared_ptr<const FacilityCodes> held = CurrentFacilityCodes();
    // Matters to retire and restore only; a save may name a new code.
    const bool known = held->Find(*kind, code) || IsBuiltInCode(*kind, code);
    FacilityCode row = Starting(*held, *kind, code);
    if (action == "save") {
        // An empty or absent field keeps the value the row started with, so a post with just a
        // label changes just the label, and a room or group cannot be emptied this way. The
        // retirement is not touched: saving a retired row leaves it retired.
        for (const auto& [field, member] : {std::pair{"label", &FacilityCode::label},
                                            {"room", &FacilityCode::room},
                                            {"group", &FacilityCode::group}}) {
            const std::string value = Trim(FormValue(request.Query, field));
            if (!value.empty()) row.*member = value;
        }
    } else if (action == "retire" || action == "restore") {
        // Without this, a mistyped code would go to the store as a new row with no label.
        if (!known) return Said(false, "there is no " + std::string(KindName(*kind)) + " " + code);
        // An empty date means not retired. Retiring a built-in code sends a facility row with the
        // built-in label and room, which Starting filled in.
        row.retired = action == "retire" ? Today() : "";
    } else {
        return Said(false, "there is no such change");
    }
    const std::string day = accounts::LocalTime(static_cast<int64_t>(std::time(nullptr)));
    Result<std::vector<facility::Saved>> saved = facility::Save(store, {row}, day);
    // A refused save shows the store's reason and ends here, before the refresh and the audit.
    if (!saved) return Said(false, saved.failure().description);
    // Brings the saved row into the snapshot that FacilityCodesBlock fetches for its table after
    // this returns.
    facility::Refresh();
    const facility::Saved& s = saved->front();
    // A save that alters nothing leaves no entry in the audit trail.
    if (s.change == facility::Change::kSame) return Said(true, "Nothing to change.");
    // The same sentence goes to the audit trail and to the page, for example: resident 201-1 "Mr.
    // T. Okafor", room 201-1 changed.
    std::string detail =
        std::string(KindName(row.kind)) + " " + row.code + " \"" + row.label + "\"";
    if (!row.room.empty()) detail += ", room " + row.room;
    if (!row.group.empty()) detail += ", group " + row.group;
    if (!row.retired.empty()) detail += ", retired " + row.retired;
    detail += s.change == facility::Change::kAdded ? " added" : " changed";
    signin::Audit(request, accounts::action::kCodesChange, "by " + account + ": " + detail);
    return Said(true, "Saved: " + detail + ".");
}

// Each row gets a form of its own, so the post carries that row's kind and code and the action of
// the button pressed. Any retirement date, even one still to come, makes the button Restore.
std::string RowButton(const FacilityCode& row) {
    const bool retired = !row.retired.empty();
    return "<form method=\"post\" action=\"facility.htm\"><input type=\"hidden\" name=\"kind\" "
           "value=\"" +
           std::string(KindName(row.kind)) + "\"><input type=\"hidden\" name=\"code\" value=\"" +
           Html(row.code) + "\"><button type=\"submit\" name=\"action\" value=\"" +
           (retired ? "restore" : "retire") + "\">" + (retired ? "Restore" : "Retire") +
           "</button></form>";
}

} // namespace

PageAnswer FacilityCodesBlock(const PageRequest& request) {
    // With sign-in off there is no administrator to confirm, so the block stays empty and a posted
    // change is not carried out.
    if (!signin::On(request)) return {};
    const std::optional<Session> who = signin::Confirmed(request, true);
    if (!who) return {{}, signin::SendToSignIn(request)};
    journal::JournalStore* store = journal::CurrentStore();
    if (!store) return Said(false, "the journal is off");
    facility::Refresh(request.SocketSerial);
    std::string block;
    // The outcome stands above the table.
    if (request.Method == "Post") block += Change(request, who->account, *store);
    // Fetched after Change and not before, or the table would show the rows as they were.
    const std::shared_ptr<const FacilityCodes> codes = CurrentFacilityCodes();
    block += "<table class=\"Codes\"><tr><th>Kind</th><th>Code</th><th>Label</th><th>Room</th>"
             "<th>Group</th><th>Retired</th><th></th></tr>" +
             kCrLf;
    // Only the facility's own rows are listed; a built-in code appears once it has a row here.
    for (const FacilityCode& row : codes->rows)
        block += "<tr><td>" + std::string(KindName(row.kind)) + "</td><td>" + Html(row.code) +
                 "</td><td>" + Html(row.label) + "</td><td>" + Html(row.room) + "</td><td>" +
                 Html(row.group) + "</td><td>" + Html(row.retired) + "</td><td>" + RowButton(row) +
                 "</td></tr>" + kCrLf;
    return block + "</table>" + kCrLf;
}

std::string NurseList(std::string_view place, const FacilityCodes& codes, std::string_view day) {
    // The filter alone asks for retired nurses as well.
    std::vector<Listed> nurses = Merged(CodeKind::kNurse, codes, day, place == kFilter);
    // By name, the way a nurse looks for her own.
    std::ranges::stable_sort(nurses, {}, &Listed::name);
    std::vector<std::string> lines;
    // The sort is stable, so nurses of the same name keep Merged's order, built-in rows first.
    for (const Listed& n : nurses) {
        const std::string name = Html(n.name);
        if (place == kForm)
            lines.push_back("<li><input type=\"checkbox\" id=\"n-" + n.code + "\" value=\"" +
                            n.code + "\"> <label for=\"n-" + n.code + "\">" + name +
                            "</label></li>");
        else if (place == kFilter)
            lines.push_back("<option value=\"" + n.code + "\">" + name + "</option>");
        else if (place == kCodes)
            lines.push_back("<tr><td>" + name + "</td><td><code>" + n.code + "</code></td></tr>");
        else if (place == kAccounts)
            lines.push_back("<option value=\"" + n.code + "\">" + name + " (" + n.code +
                            ")</option>");
    }
    return Joined(lines);
}

std::string ResidentList(std::string_view place, const FacilityCodes& codes, std::string_view day) {
    std::vector<Listed> residents = Merged(CodeKind::kResident, codes, day, place == kFilter);
    // In room order; the built-in codes are the room and the bed, so they come in code order.
    std::ranges::stable_sort(residents, [](const Listed& a, const Listed& b) {
        // Rooms compare as text, which is the order of their numbers while they have equally many
        // digits; the code decides within a room.
        return std::tie(a.room, a.code) < std::tie(b.room, b.code);
    });
    std::vector<std::string> lines;
    for (const Listed& r : residents) {
        const std::string name = Html(r.name), room = Html(r.room);
        if (place == kForm)
            lines.push_back("<li><input type=\"checkbox\" id=\"r-" + r.code + "\" value=\"" +
                            r.code + "\"> <label for=\"r-" + r.code + "\"><span class=\"room\">" +
                            room + "</span> " + name + "</label></li>");
        else if (place == kFilter)
            lines.push_back("<option value=\"" + r.code + "\">" + room + " " + name + "</option>");
        else if (place == kCodes)
            lines.push_back("<tr><td>" + room + "</td><td>" + name + "</td><td><code>" + r.code +
                            "</code></td></tr>");
    }
    return Joined(lines);
}

std::string ServiceList(std::string_view place, std::string_view builtIn,
                        const FacilityCodes& codes, std::string_view day) {
    // "form meals": where the list stands and the group it lists.
    const size_t blank = place.find(' ');
    // "form meals" gives where "form" and group "meals". Without a blank, where is the whole place
    // and the group is empty, which ends in an empty list below.
    const std::string_view where = place.substr(0, blank);
    const std::string group =
        blank == std::string_view::npos ? std::string() : Trim(place.substr(blank + 1));
    const bool form = where == kForm;
    if ((!form && where != kCodes) || group.empty()) return {};
    // The generator's list of the group: its head (a fieldset, or a table's body), its items
    // one a line, and what closes it.
    const std::string_view itemStart = form ? "<li" : "<tr><td>";
    std::vector<std::string> head, items, foot;
    // The <= takes in the text after the last line break, even when it is empty: "a\n" yields "a"
    // and "", and Joined then puts the break back.
    for (size_t begin = 0; begin <= builtIn.size();) {
        size_t end = builtIn.find('\n', begin);
        if (end == std::string_view::npos) end = builtIn.size();
        std::string line(builtIn.substr(begin, end - begin));
        begin = end + 1;
        if (!line.starts_with(itemStart) || !foot.empty()) {
            (items.empty() ? head : foot).push_back(std::move(line));
            continue;
        }
        // The code is read out of the generated line itself, so this depends on how the generator
        // writes a checkbox or a code cell.
        const std::string code =
            form ? Between(line, "value=\"", "\"") : Between(line, "<code>", "</code>");
        const FacilityCode* own = codes.Find(CodeKind::kService, code);
        // A built-in service without a facility row passes through untouched, with the label in
        // the page's language.
        if (own && !Offered(*own, day)) continue;
        if (own && form) {
            ReplaceContent(line, line.find("<label for="), "</label>", Html(own->label));
        } else if (own) {
            ReplaceContent(line, line.find("<td>"), "</td>", Html(own->label));
            // The cell is searched for only now because the new label may have moved it. On the
            // form there is no such cell, and only the label changes.
            ReplaceContent(line, line.find("<td lang=\"en\""), "</td>", Html(Wording(*own)));
        }
        items.push_back(std::move(line));
    }
    // The facility's own services of the group, after the built-in ones.
    for (const FacilityCode& own : codes.rows) {
        // Rows for built-in codes were applied to their lines above, so their group plays no part
        // here. The group must match exactly, case included.
        if (own.kind != CodeKind::kService || own.group != group || !Offered(own, day) ||
            IsBuiltInCode(CodeKind::kService, own.code))
            continue;
        // The id and the label's "for" must hold the same slug, or a click on the label would not
        // tick the box.
        const std::string label = Html(own.label), slug = Slug(own.code);
        items.push_back(
            form ? "<li><input type=\"checkbox\" id=\"s-" + slug + "\" value=\"" + own.code +
                       "\"> <label for=\"s-" + slug + "\">" + label + "</label></li>"
                 : "<tr><td>" + label + "</td><td><code>" + own.code +
                       "</code></td><td lang=\"en\">" + Html(Wording(own)) + "</td></tr>");
    }
    std::vector<std::string> lines = std::move(head);
    lines.insert(lines.end(), std::make_move_iterator(items.begin()),
                 std::make_move_iterator(items.end()));
    lines.insert(lines.end(), std::make_move_iterator(foot.begin()),
                 std::make_move_iterator(foot.end()));
    return Joined(lines);
}

BlockText FirstBlock(const std::string& page, std::string_view name) {
    // Both are passed by reference and, after a find, hold the block's first and last positions.
    int16_t start = 1, end = 0;
    std::string prefix, found;
    while (true) {
        Result<bool> block = FindMethodBlock(page, start, end, prefix, found);
        // A failed search and a page without the block both give an empty argument and inner text,
        // from which the lists come out empty.
        if (!block || !*block) return {};
        if (EqualsIgnoreCase(found, name)) break;
        // Another method's block is skipped whole, so the search goes on right behind its end.
        start = static_cast<int16_t>(end + 1);
    }
    // Positions are 1-based: the block spans page[start - 1] to page[end - 1].
    const std::string_view block = std::string_view(page).substr(
        static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1));
    const size_t tagEnd = block.find('>');
    const std::string_view tag = block.substr(0, tagEnd);
    // Parentheses are looked for in the opening tag only, so those in the inner text, such as in a
    // service's label, are not taken for the argument.
    const size_t open = tag.find('('), close = tag.find(')');
    BlockText text;
    if (open != std::string_view::npos && close != std::string_view::npos && close > open)
        text.argument = Trim(tag.substr(open + 1, close - open - 1));
    // The block ends with "</div>", six characters. In a block of 40 with its first ">" at 30,
    // innerEnd is 34 and the inner text is the three characters from 31. The test below keeps the
    // length from wrapping round when no room is left between the tags.
    const size_t innerEnd = block.size() - std::string_view("</div>").size();
    if (tagEnd != std::string_view::npos && tagEnd + 1 <= innerEnd)
        text.inner = std::string(block.substr(tagEnd + 1, innerEnd - tagEnd - 1));
    return text;
}

std::string NursesBlock(const std::string& page, const PageRequest& request) {
    facility::Refresh(request.SocketSerial);
    // The temporary pointer from CurrentFacilityCodes lives until the statement ends, so the
    // snapshot holds while the list is written from it.
    return NurseList(FirstBlock(page, "Nurses").argument, *CurrentFacilityCodes(), Today());
}

std::string ResidentsBlock(const std::string& page, const PageRequest& request) {
    facility::Refresh(request.SocketSerial);
    return ResidentList(FirstBlock(page, "Residents").argument, *CurrentFacilityCodes(), Today());
}

// A page lists its services after its nurses, whose block brought the snapshot up to date.
std::string ServicesBlock(const std::string& page) {
    const BlockText block = FirstBlock(page, "Services");
    // The list reads block.inner through a view, so the block is kept in a variable until the list
    // is done.
    return ServiceList(block.argument, block.inner, *CurrentFacilityCodes(), Today());
}

} // namespace pelmora
