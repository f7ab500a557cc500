// The facility's own rows on top of the built-in code tables: the report's texts, the codes
// the journal takes, and the pages' lists.
#include <gtest/gtest.h>

#include "common/Text.h"
#include "server/methods/FacilityPages.h"
#include "server/transactions/FacilityCodes.h"
#include "server/transactions/modLookup.h"

namespace pelmora {
namespace {

// Checks how one fixed set of rows changes what the code lookups return and what the page lists
// show. The text functions take no snapshot, so they read the one the fixture installs through
// UseFacilityCodes, while the list functions are handed kFacility and a day directly. The rows are
// picked for their edge cases: two residents whose codes and rooms sort differently, retired days
// before, within and at the end of 2026, and services with and without a group. Codes that appear
// below but not here, such as CC1, 2021 and Signl, come from the built-in tables, so changing a
// row shifts expected texts in several tests.
const FacilityCodes kFacility{
    .rows =
        {{.kind = CodeKind::kNurse, .code = "AB1", .label = "Astrid Bell"},
         {.kind = CodeKind::kNurse, .code = "JD1", .label = "Ola Brandt-Nilsen"},
         {.kind = CodeKind::kNurse, .code = "RH1", .label = "Petra Quist", .retired = "2026-01-01"},
         {.kind = CodeKind::kResident,
          .code = "2141",
          .label = "Mrs. &#321;. Berg",
          .room = "214-1"},
         {.kind = CodeKind::kResident,
          .code = "2011",
          .label = "Mr. T. Okafor",
          .room = "216-2",
          .retired = "2026-12-31"},
         {.kind = CodeKind::kService,
          .code = "ReadAloud",
          .label = "Nurse read aloud.",
          .group = "activity"},
         {.kind = CodeKind::kService, .code = "NursingMin", .label = "Time with a nurse:"},
         {.kind = CodeKind::kService,
          .code = "Check",
          .label = "Looked in.",
          .retired = "2026-06-01"}},
    .revision = "1:8"};

// Puts the rows in for one test and the empty snapshot back after it.
class FacilityCodesTest : public ::testing::Test {
  protected:
    // The snapshot is swapped as a whole behind a shared pointer to const, so each test installs
    // its own copy of kFacility.
    void SetUp() override { UseFacilityCodes(std::make_shared<const FacilityCodes>(kFacility)); }
    // The installed snapshot outlives the test object; without this reset the rows would still be
    // in force for tests that run later in the same process.
    void TearDown() override { UseFacilityCodes(nullptr); }
};

// Nurse codes match in any case, so jd1 finds JD1, and an unknown one such as XX9 is reported with
// its code instead of being dropped. The amount in nm completes the NursingMin label: "Time with a
// nurse:" with 20 becomes "Time with a nurse: 20 min." The spacing after each text is part of the
// expected form, and the entity in a label passes through unescaped.
TEST_F(FacilityCodesTest, ReportsTheFacilitysRowsInTheReportsOwnForm) {
    TransactionFields shown;
    shown.nm = "20";
    const struct {
        std::string got, want;
    } cases[] = {
        {NurseNames("AB1 jd1 RH1 CC1 XX9"),
         "Astrid Bell Ola Brandt-Nilsen Petra Quist Selma Roth (undefined nurse):XX9 "},
        {PatientNames("2141 2011 2021"),
         "Room 214-1 Mrs. &#321;. Berg Room 216-2 Mr. T. Okafor Room 202-1 Mr. L. Brink "},
        {ServiceTexts("ReadAloud NursingMin Check Signl", shown),
         "Nurse read aloud.  Time with a nurse: 20 min. Looked in.  Patient signalled for "
         "assistance.  "},
        {RoomLabel("2141"), "214-1"},
        {RoomLabel("2011"), "216-2"},
        {NurseLabel("ab1"), "Astrid Bell"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
    // A retired code is still known, so that its entries keep their names.
    for (const auto& [table, code] : {std::pair{CodeTable::Nurses, "RH1"},
                                      {CodeTable::Nurses, "ab1"},
                                      {CodeTable::Patients, "2141"},
                                      {CodeTable::Services, "ReadAloud"}})
        EXPECT_TRUE(IsKnownCode(table, code)) << code;
    // Differs from the row 2141 in the last digit only, so a near match must not count as known.
    EXPECT_FALSE(IsKnownCode(CodeTable::Patients, "2142"));
    // The code exists, but as a resident: each table answers for its own kind.
    EXPECT_FALSE(IsKnownCode(CodeTable::Nurses, "2141"));
}

TEST_F(FacilityCodesTest, ListsByNameAndRoomWhatIsOfferedOnTheDay) {
    const std::string form = NurseList("form", kFacility, "2026-12-18");
    EXPECT_EQ(form.find("n-RH1"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this asserts that
    // the list begins with Astrid Bell's item.
    EXPECT_EQ(form.rfind("<li><input type=\"checkbox\" id=\"n-AB1\" value=\"AB1\"> <label "
                         "for=\"n-AB1\">Astrid Bell</label></li>\n",
                         0),
              0u)
        << form;
    // The journal's filter finds the entries of a retired nurse.
    EXPECT_NE(NurseList("filter", kFacility, "2026-12-18")
                  .find("<option value=\"RH1\">Petra "
                        "Quist</option>"),
              std::string::npos);
    // Moved to room 216-2, the resident comes after those of room 213; retired at the end of
    // the year, offered until then.
    const std::string rooms = ResidentList("codes", kFacility, "2026-12-18");
    // Positions in the page stand for the order of the rows. Sorted by code, 2011 would come
    // before 2141; its room 216-2 puts it after 213-2.
    EXPECT_LT(rooms.find("<td>213-2</td>"), rooms.find("<tr><td>216-2</td><td>Mr. T. Okafor"));
    EXPECT_NE(rooms.find("<tr><td>214-1</td><td>Mrs. &#321;. Berg</td><td><code>2141</code>"),
              std::string::npos);
    // The retired day itself is already excluded: 2011 retires on 2026-12-31 and is missing from
    // that day's form.
    EXPECT_EQ(ResidentList("form", kFacility, "2026-12-31").find("r-2011"), std::string::npos);
    // A place the function does not know gives an empty list, not an error.
    EXPECT_EQ(NurseList("elsewhere", kFacility, "2026-12-18"), "");
}

// ServiceList edits the HTML it is given instead of building a list from scratch, so the inputs
// below are whole group blocks and most expected results are derived from them with ReplaceAll.
// Markup that no row touches must come back byte for byte.
TEST_F(FacilityCodesTest, ChangesTheGeneratorsServiceListWhereTheFacilityDid) {
    const std::string occasion = "<fieldset class=\"group\" id=\"g-occasion\"><legend>Anlass"
                                 "</legend>\n<ul class=\"choices\">\n"
                                 "<li><input type=\"checkbox\" id=\"s-Signl\" value=\"Signl\"> "
                                 "<label for=\"s-Signl\">Gerufen</label></li>\n"
                                 "<li><input type=\"checkbox\" id=\"s-Check\" value=\"Check\"> "
                                 "<label for=\"s-Check\">Nachgesehen</label></li>\n"
                                 "</ul>\n</fieldset>";
    // The amount field sits in the same list item as the label, so replacing the label must leave
    // the span after it intact.
    const std::string time = "<fieldset class=\"group\" id=\"g-time\"><legend>Zeit</legend>\n"
                             "<ul class=\"choices\">\n<li class=\"with-amount\"><input "
                             "type=\"checkbox\" id=\"s-NursingMin\" value=\"NursingMin\"> <label "
                             "for=\"s-NursingMin\" id=\"l-NursingMin\">Pflegezeit</label> <span "
                             "class=\"amount\"><input id=\"f-nm\"></span></li>\n</ul>\n</fieldset>";
    // The umlaut is the single byte E4, not UTF-8. A hex escape runs on for as long as hex digits
    // follow; here the t ends it.
    const std::string activity = "<fieldset class=\"group\" id=\"g-activity\"><legend>Aktivit"
                                 "\xE4t</legend>\n<ul class=\"choices\">\n<li><input "
                                 "type=\"checkbox\" id=\"s-Ambulate\" value=\"Ambulate\"> <label "
                                 "for=\"s-Ambulate\">Spaziergang</label></li>\n</ul>\n</fieldset>";
    // The codes page shows a service twice, as its label and as its report text, with byte 85
    // where the amount goes. Both cells have to take the facility's wording.
    const std::string codes = "<tbody><tr><th colspan=\"3\" scope=\"rowgroup\">Zeit</th></tr>\n"
                              "<tr><td>Pflegezeit</td><td><code>NursingMin</code></td><td "
                              "lang=\"en\">Nursing time: \x85 min.</td></tr>\n</tbody>";
    // The place is a page followed by a group. ReadAloud has the group activity, so it is added
    // for "form activity" but not for "form place", even with the same input, and "form" without a
    // group gives an empty string. Check, retired on 2026-06-01, is still offered on 2026-05-31.
    const struct {
        std::string place, builtIn, day, want;
    } cases[] = {
        // Offered until its retired day, then gone; the other items as the generator wrote them.
        {"form occasion", occasion, "2026-05-31",
         ReplaceAll(occasion, ">Nachgesehen<", ">Looked in.<")},
        {"form occasion", occasion, "2026-06-01",
         "<fieldset class=\"group\" id=\"g-occasion\"><legend>Anlass</legend>\n<ul "
         "class=\"choices\">\n<li><input type=\"checkbox\" id=\"s-Signl\" value=\"Signl\"> "
         "<label for=\"s-Signl\">Gerufen</label></li>\n</ul>\n</fieldset>"},
        // The facility's label, the amount's field kept.
        {"form time", time, "2026-12-18", ReplaceAll(time, ">Pflegezeit<", ">Time with a nurse:<")},
        // A service of the facility at the end of its group, and in no other.
        {"form activity", activity, "2026-12-18",
         ReplaceAll(activity, "</li>\n</ul>",
                    "</li>\n<li><input type=\"checkbox\" id=\"s-ReadAloud\" value=\"ReadAloud\"> "
                    "<label for=\"s-ReadAloud\">Nurse read aloud.</label></li>\n</ul>")},
        {"form place", activity, "2026-12-18", activity},
        {"codes time", codes, "2026-12-18",
         ReplaceAll(ReplaceAll(codes, "<td>Pflegezeit<", "<td>Time with a nurse:<"),
                    ">Nursing time: \x85 min.<", ">Time with a nurse: \x85 min.<")},
        {"form", activity, "2026-12-18", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServiceList(c.place, c.builtIn, kFacility, c.day), c.want) << c.place;
    // Without facility rows the list is the generator's.
    for (const std::string& list : {occasion, time, activity})
        EXPECT_EQ(ServiceList("form x", list, FacilityCodes{}, "2026-12-18"), list);
}

// Needs no fixture, since FirstBlock works only on the page text passed in.
TEST(FacilityBlocks, FindTheFirstBlockOfTheirNameWithItsPlaceAndList) {
    const std::string page = "<p><div method=\"qvo.Session()\"></div><div "
                             "method=\"qvo.Services(form meals)\"><li>a</li>\n<li>b</li></div>"
                             "<div method=\"qvo.Services(form time)\">c</div>";
    // The name matches regardless of case, and of the two Services blocks the earlier one wins, so
    // the argument is "form meals" and not "form time".
    const BlockText first = FirstBlock(page, "services");
    EXPECT_EQ(first.argument, "form meals");
    EXPECT_EQ(first.inner, "<li>a</li>\n<li>b</li>");
    EXPECT_EQ(FirstBlock(page, "Session").inner, "");
    // A name that is not on the page yields empty fields, so by its argument alone a missing block
    // looks the same as one with empty parentheses.
    EXPECT_EQ(FirstBlock(page, "Nurses").argument, "");
}

} // namespace
} // namespace pelmora
