/*
 * Pins the exact text that a posted form query turns into, from the raw query to the HTML report.
 * The cases follow the data: a field is found and decoded, its codes are looked up in the nurse,
 * patient and service tables, and the texts are escaped and set into four report lines. ReadFields
 * gives the decoded values that the journal keeps, while ReadTransaction gives them as the report
 * shows them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Pause.h"
#include "server/transactions/modLookup.h"

namespace pelmora {
namespace {

TEST(GetFormField, TakesTheFirstPlainMatchCutAtTheAmpersand) {
    struct Case {
        const char* query;
        const char* name;
        const char* value;
    };
    // The name is searched for as plain text, so NearBy=X answers for By, and so does a By= inside
    // the value of cmt. The value is cut at the ampersand before it is decoded: a%26b yields a&b,
    // whereas decoding first would end the value at a.
    constexpr Case cases[] = {
        {"", "By", ""},
        {"Time=1", "By", ""},
        {"By=&For=2011", "By", ""},
        {"For=2011&By=", "By", ""},
        {"by=JD1", "By", "JD1"},
        {"By=JD1&By=RH1", "By", "JD1"},
        {"NearBy=X&By=JD1", "By", "X"},
        {"cmt=a%26b&By=JD1", "cmt", "a&b"},
        {"By=JD1+RH1", "By", "JD1 RH1"},
        {"By=JD1%20RH1&x=1", "By", "JD1 RH1"},
        {"cmt=By=JD1", "By", "JD1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFormField(c.query, c.name), c.value) << c.query << " / " << c.name;
}

TEST(DecodeFormValue, DecodesEachEscapeOnce) {
    struct Case {
        const char* raw;
        std::string decoded;
    };
    // The hexadecimal number stops at the first character that is no digit, so %4G and %4 both
    // give the byte 4. An escape worth zero stays as text, which covers %00 as well as %zz and
    // %g1, where no digit comes first. Decoding is a single pass: %2541 becomes %41 and is not
    // decoded again to A.
    const Case cases[] = {
        {"%41", "A"},   {"%4a", "J"},     {"%4A", "J"},       {"%2B", "+"},   {"a+b", "a b"},
        {"%26", "&"},   {"%zz", "%zz"},   {"%00", "%00"},     {"x%", "x%"},   {"%4G", "\x04"},
        {"%4", "\x04"}, {"%2541", "%41"}, {"%F6", "\xF6"},    {"%%41", "%A"}, {"%0", "%0"},
        {"++", "  "},   {"%g1", "%g1"},   {"100%25", "100%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeFormValue(c.raw), c.decoded) << c.raw;
}

// Gives ServiceText the one-argument shape of NurseName and PatientName, so that one Case table
// can hold pointers to the three.
std::string ServiceOfNoTransaction(std::string_view code) {
    return ServiceText(code, TransactionFields{});
}

TEST(CodeTables, LooksUpSingleCodesIgnoringCase) {
    struct Case {
        std::string (*lookup)(std::string_view);
        const char* code;
        const char* text;
    };
    // An unknown code comes back as typed behind an undefined label, but an empty code gives empty
    // text. Codes match whole: 201 is not taken for 2011, and the full stop at the end of
    // AttendedPatientBathedSelf. belongs to the code.
    const Case cases[] = {
        {NurseName, "JD1", "Ola Brandt "},
        {NurseName, "cc1", "Selma Roth "},
        {NurseName, "XX9", "(undefined nurse):XX9 "},
        {NurseName, "", ""},
        {PatientName, "2011", "Room 201-1 Mr. T. Okafor "},
        {PatientName, "2132", "Room 213-2 Mrs. S. Dowd "},
        {PatientName, "201", "(undefined patient):201 "},
        {ServiceOfNoTransaction, "signl", "Patient signalled for assistance.  "},
        {ServiceOfNoTransaction, "Nutrition", "Nurse provided Nutrition. "},
        {ServiceOfNoTransaction, "DentureAdhesive", "Patient given denture adhesive. "},
        {ServiceOfNoTransaction, "AssistWithPaperwork", "Assist patient with necessary paperwork."},
        {ServiceOfNoTransaction, "AttendedPatientBathedSelf.",
         "Attended as patient bathed self.  "},
        {ServiceOfNoTransaction, "AttendedPatientBathedSelf",
         "(undefined code):AttendedPatientBathedSelf "},
        {ServiceOfNoTransaction, "Hand/BodyLotion", "Nurse provided hand/body lotion.  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup(c.code), c.text) << c.code;
}

TEST(CodeTables, ServiceRowsShowTheFieldsOfTheirTransaction) {
    const TransactionFields empty;
    // The field is followed by a blank of its own, so an empty one leaves two blanks after the
    // label.
    EXPECT_EQ(ServiceTexts("OzLiquid", empty), "Oz of Liquid provided:  ");
    EXPECT_EQ(ServiceTexts("Comment", empty), " ");
    TransactionFields filled;
    filled.cmt = "fine";
    filled.ozl = "8";
    filled.ozf = "4";
    filled.vis = "son";
    filled.nm = "15";
    filled.trm = "5";
    filled.tlcm = "7";
    EXPECT_EQ(ServiceTexts("Comment OzLiquid OzFood Visitor NursingMin TrainingMin TLCMin", filled),
              "fine Oz of Liquid provided: 8 Oz Food provided: 4 "
              "Patient received visitor(s): son Nursing time: 15 min. "
              "Training time: 5 min. Non-nursing (TLC) time: 7 min. ");
}

// Leading, trailing and repeated blanks between codes add nothing to the output, while repeated
// codes are kept. The spacing comes from the row texts themselves, which is why
// AssistWithPaperwork, whose text ends without a blank, runs straight into the next sentence.
TEST(CodeTables, JoinsListsWithNothingBetween) {
    EXPECT_EQ(NurseNames("JD1 RH1"), "Ola Brandt Petra Quist ");
    EXPECT_EQ(NurseNames("jd1"), "Ola Brandt ");
    EXPECT_EQ(NurseNames(""), "");
    EXPECT_EQ(NurseNames(" JD1  RH1 "), "Ola Brandt Petra Quist ");
    EXPECT_EQ(NurseNames("JD1 JD1"), "Ola Brandt Ola Brandt ");
    EXPECT_EQ(PatientNames("2052 2011"), "Room 205-2 Mr. H. Lomax Room 201-1 Mr. T. Okafor ");
    EXPECT_EQ(ServiceTexts("Signl Check", TransactionFields{}),
              "Patient signalled for assistance.  Nurse checked on patient.  ");
    EXPECT_EQ(ServiceTexts("AssistWithPaperwork Admit", TransactionFields{}),
              "Assist patient with necessary paperwork.Admitted patient to facility.  ");
}

TEST(CodeTables, LabelsRoomsAndNursesAsTheFormDoes) {
    struct Case {
        std::string (*label)(std::string_view);
        const char* code;
        const char* text;
    };
    // Unlike NurseName and PatientName, the labels answer an unknown code with empty text and
    // carry no trailing blank. They take a single code, so the list 2011 2021 matches nothing.
    const Case cases[] = {
        {RoomLabel, "2011", "201-1"},
        {RoomLabel, "2052", "205-2"},
        {RoomLabel, "2132", "213-2"},
        {RoomLabel, "9999", ""},
        {RoomLabel, "201", ""},
        {RoomLabel, "", ""},
        {RoomLabel, "2011 2021", ""},
        {NurseLabel, "JD1", "Ola Brandt"},
        {NurseLabel, "cc1", "Selma Roth"},
        {NurseLabel, "XX9", ""},
        {NurseLabel, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.label(c.code), c.text) << c.code;
    // Every room of the table: its code is the room's number followed by the bed.
    for (const CodeTableRow& row : CodeTableRows(CodeTable::Patients)) {
        // 2132 must give 213-2. A table code shorter than three characters would make substr throw
        // std::out_of_range.
        const std::string code(row.code);
        EXPECT_EQ(RoomLabel(code), code.substr(0, 3) + "-" + code.substr(3)) << code;
    }
    for (const CodeTableRow& row : CodeTableRows(CodeTable::Nurses))
        EXPECT_FALSE(NurseLabel(row.code).empty()) << row.code;
}

// Builds the expected report. The arguments go in unchanged, so callers pass text that is already
// looked up and escaped.
std::string Report(const std::string& time, const std::string& by, const std::string& forWhom,
                   const std::string& services) {
    return "Time of transaction: <FONT class=Data>" + time + "</FONT><br>\r\n" +
           "Service provided by: <FONT class=Data>" + by + "</FONT><br>\r\n" +
           "Service provided for: <FONT class=Data>" + forWhom + "</FONT><br>\r\n" +
           "Services: <FONT class=Data>" + services + "</FONT>\r\n";
}

TEST(PostTrans, ReportsTheFieldsOfItsQuery) {
    struct Case {
        const char* query;
        std::string report;
    };
    // A leading 1 in the time is replaced by 20, so 103/06/15 becomes 2003/06/15 and 12:30 becomes
    // 202:30, while the two-character 10 is left alone. Values are decoded first and escaped
    // afterwards, yet the numeric reference in the decoded comment keeps its ampersand, so a
    // browser shows the character.
    const Case cases[] = {
        {"", Report("", "", "", "")},
        {"Time=103/06/15+10:30", Report("2003/06/15 10:30", "", "", "")},
        {"Time=12:30", Report("202:30", "", "", "")},
        {"Time=10", Report("10", "", "", "")},
        {"Time=2003-06-15", Report("2003-06-15", "", "", "")},
        {"By=JD1+XX9&For=2011",
         Report("", "Ola Brandt (undefined nurse):XX9 ", "Room 201-1 Mr. T. Okafor ", "")},
        {"Svc=NursingMin%20Signl&nm=20",
         Report("", "", "", "Nursing time: 20 min. Patient signalled for assistance.  ")},
        {"Svc=Comment&cmt=%3Cb%3Ebold%3C/b%3E+caf%26%23233;",
         Report("", "", "", "&lt;b&gt;bold&lt;/b&gt; caf&#233; ")},
        {"By=%3Cx%3E", Report("", "(undefined nurse):&lt;x&gt; ", "", "")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PostTrans(c.query), c.report) << c.query;
}

// The report reads its eleven fields in their order; the metric amounts and the id are the
// journal's, found as the table says; the rows that show a field name fields of the table.
TEST(TransactionFields, TheTableReadsEachFieldFromItsKeyIntoItsMember) {
    std::vector<std::string_view> reported;
    for (const TransactionField& f : kTransactionFields) {
        if (f.reported) reported.push_back(f.key);
        // The value contains the key, so a field stored in the wrong member shows up as a
        // mismatch.
        const std::string value = "v-" + std::string(f.key);
        const TransactionFields read = ReadFields(std::string(f.key) + "=" + value);
        EXPECT_EQ(read.*f.member, value) << f.key;
        // Comparing addresses also rules out duplicates: FieldOf gives one row for a key or
        // member, so two rows sharing one could not both pass.
        EXPECT_EQ(FieldOf(f.key), &f);
        EXPECT_EQ(FieldOf(f.member), &f) << f.key << " shares its member";
        // Found as the table says: inside a longer name by a plain search only.
        const TransactionFields inside = ReadFields("x" + std::string(f.key) + "=" + value);
        EXPECT_EQ(inside.*f.member, f.search == FieldSearch::kSearch ? value : "") << f.key;
    }
    EXPECT_EQ(reported, (std::vector<std::string_view>{"Time", "By", "For", "Svc", "cmt", "ozl",
                                                       "ozf", "vis", "nm", "trm", "tlcm"}));
    for (const MetricAmount& m : kMetricAmounts) {
        // ASSERT rather than EXPECT, because the search mode is read through the same lookup just
        // below and a null pointer there would crash the test.
        ASSERT_NE(FieldOf(m.field), nullptr) << m.field;
        ASSERT_NE(FieldOf(m.ounceField), nullptr) << m.ounceField;
        // A plain search would take gf=100 typed into the visitor field for an amount of food.
        EXPECT_EQ(FieldOf(m.field)->search, FieldSearch::kWholeName) << m.field;
    }
    for (const CodeTable table : {CodeTable::Nurses, CodeTable::Patients, CodeTable::Services})
        for (const CodeTableRow& row : CodeTableRows(table)) {
            if (row.field.empty()) continue;
            EXPECT_NE(FieldOf(row.field), nullptr) << row.code;
        }
}

// What the journal keeps is what the report was made from: one decoding for both.
TEST(PostTrans, HandsTheFieldsItReportsFromOnToTheJournal) {
    const std::string query = "tid=t1&Time=103/06/15&By=JD1&Svc=Comment+OzLiquid&cmt=a%3Cb&mll=237";
    // The posted fields must match a separate ReadFields of the same query, which means they are
    // handed on before escaping: cmt keeps its bare less-than sign although the report shows it
    // escaped.
    const PostedTransaction posted = PostTransaction(query);
    const TransactionFields read = ReadFields(query);
    for (const TransactionField& f : kTransactionFields)
        EXPECT_EQ(posted.fields.*f.member, read.*f.member) << f.key;
    EXPECT_EQ(posted.fields.cmt, "a<b");
    EXPECT_EQ(posted.report, PostTrans(query));
    EXPECT_NE(posted.report.find("a&lt;b Oz of Liquid provided: 8 (237 ml) "), std::string::npos)
        << posted.report;
}

TEST(PostTrans, ReadsEachFieldAsItsReportShowsIt) {
    // The result reuses the members that otherwise hold codes: byCodes ends up with the looked-up
    // and escaped name, svcCodes with the service texts. It holds display text, not codes to look
    // up again.
    const TransactionFields t =
        ReadTransaction("By=%3Cx%3E&Time=103/06/15&Svc=Comment&cmt=a%3Cb&nm=5");
    EXPECT_EQ(t.byCodes, "(undefined nurse):&lt;x&gt; ");
    EXPECT_EQ(t.time, "2003/06/15");
    EXPECT_EQ(t.svcCodes, "a&lt;b ");
    EXPECT_EQ(t.cmt, "a&lt;b");
    EXPECT_EQ(t.nm, "5");
    EXPECT_EQ(t.forCodes, "");
}

// Liquid in millilitres and food in grams: the line keeps its ounces, derived to a tenth
// from the metric amount, which follows them. Without a well-formed metric amount the line
// is what the ounce fields alone give.
TEST(PostTrans, ShowsAMetricAmountAfterTheOuncesDerivedFromIt) {
    struct Case {
        const char* query;
        const char* services;
    };
    // An ounce is about 29.57 ml or 28.35 g, and a trailing .0 is dropped: 237 ml is 8.01 and
    // shows as 8, 250 ml is 8.45 and shows as 8.5. For liquid, 3 and 3000 still count, while 2 and
    // 3001 fall back to the ounce field. The value +237 fails because its plus decodes to a blank,
    // and the long run of digits must be refused, not wrapped round into range.
    const Case cases[] = {
        // Ounces alone, as the form of any language may send them.
        {"Svc=OzLiquid&ozl=8", "Oz of Liquid provided: 8 "},
        {"Svc=OzFood&ozf=4.5", "Oz Food provided: 4.5 "},
        {"Svc=OzLiquid&ozl=8&mll=&lunit=oz", "Oz of Liquid provided: 8 "},
        // Given in millilitres or grams.
        {"Svc=OzLiquid&mll=237", "Oz of Liquid provided: 8 (237 ml) "},
        {"Svc=OzLiquid&ozl=&mll=250&lunit=ml", "Oz of Liquid provided: 8.5 (250 ml) "},
        {"Svc=OzLiquid&mll=150", "Oz of Liquid provided: 5.1 (150 ml) "},
        {"Svc=OzFood&gf=150", "Oz Food provided: 5.3 (150 g) "},
        {"Svc=OzLiquid&mll=3", "Oz of Liquid provided: 0.1 (3 ml) "},
        {"Svc=OzLiquid&mll=3000", "Oz of Liquid provided: 101.4 (3000 ml) "},
        {"Svc=OzFood&gf=3000", "Oz Food provided: 105.8 (3000 g) "},
        {"Svc=OzLiquid&mll=0250", "Oz of Liquid provided: 8.5 (250 ml) "},
        {"Svc=OzLiquid+OzFood&ozl=8&gf=150",
         "Oz of Liquid provided: 8 Oz Food provided: 5.3 (150 g) "},
        // Both given: the metric amount is the amount, and the figures agree.
        {"Svc=OzLiquid&ozl=4&mll=237", "Oz of Liquid provided: 8 (237 ml) "},
        {"Svc=OzLiquid&mll=237&ozl=4", "Oz of Liquid provided: 8 (237 ml) "},
        // A metric value that is no whole number in range is left out.
        {"Svc=OzLiquid&ozl=4&mll=2", "Oz of Liquid provided: 4 "},
        {"Svc=OzLiquid&ozl=4&mll=3001", "Oz of Liquid provided: 4 "},
        {"Svc=OzLiquid&ozl=4&mll=23.5", "Oz of Liquid provided: 4 "},
        {"Svc=OzLiquid&ozl=4&mll=-5", "Oz of Liquid provided: 4 "},
        {"Svc=OzLiquid&ozl=4&mll=+237", "Oz of Liquid provided: 4 "},
        {"Svc=OzLiquid&ozl=4&mll=237ml", "Oz of Liquid provided: 4 "},
        {"Svc=OzLiquid&ozl=4&mll=%3Cb%3E", "Oz of Liquid provided: 4 "},
        {"Svc=OzLiquid&mll=99999999999999999999237", "Oz of Liquid provided:  "},
        {"Svc=OzFood&ozf=%3Cb%3E&gf=x", "Oz Food provided: &lt;b&gt; "},
        // Found by the whole name alone, letter case ignored, not as the eleven are.
        {"Svc=OzLiquid&MLL=237", "Oz of Liquid provided: 8 (237 ml) "},
        {"Svc=OzLiquid&ozl=4&xmll=237", "Oz of Liquid provided: 4 "},
        {"Svc=OzFood&ozf=4&vis=gf=100", "Oz Food provided: 4 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PostTrans(c.query), Report("", "", "", c.services)) << c.query;

    // The accepted 0237 is stored as 237, and the refused gf is emptied, so the 2 cannot surface
    // beside the ounces.
    const TransactionFields t = ReadTransaction("mll=0237&ozl=4&gf=2&ozf=3");
    EXPECT_EQ(t.mll, "237");
    EXPECT_EQ(t.ozl, "8 (237 ml)");
    EXPECT_EQ(t.gf, "");
    EXPECT_EQ(t.ozf, "3");
}

TEST(PostTrans, PausesThreeTimesBeforeReadingItsFields) {
    int pumps = 0;
    std::string inner;
    // A second transaction arrives during the first one's first pause and is reported in
    // full there; the first still reports its own fields.
    const decltype(EventPump)::Scoped pump(EventPump, [&] {
        // The counter goes up before the nested call, so the pump rounds of that call see a value
        // above zero and do not start yet another transaction.
        if (pumps++ == 0) inner = PostTrans("By=RH1&Time=199");
    });
    const std::string outer = PostTrans("By=JD1&Time=101");
    EXPECT_EQ(pumps, 60); // 3 pauses of 10 rounds each, for both calls
    // The two results would mix if the calls kept their query or fields in shared state, since the
    // inner one runs from start to end within the outer one's first pause.
    EXPECT_EQ(inner, Report("2099", "Petra Quist ", "", ""));
    EXPECT_EQ(outer, Report("2001", "Ola Brandt ", "", ""));
}

} // namespace
} // namespace pelmora
