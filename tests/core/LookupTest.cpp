#include <gtest/gtest.h>

#include "server/common/Pause.h"
#include "server/pages/modParsers.h"
#include "server/transactions/modLookup.h"

namespace pelmora {
namespace {

TEST(GetFormField, TakesTheFirstPlainMatchCutAtTheAmpersand) {
    struct Case {
        const char* query;
        const char* name;
        const char* value;
    };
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
    const Case cases[] = {
        {"%41", "A"},   {"%4a", "J"},     {"%4A", "J"},       {"%2B", "+"},   {"a+b", "a b"},
        {"%26", "&"},   {"%zz", "%zz"},   {"%00", "%00"},     {"x%", "x%"},   {"%4G", "\x04"},
        {"%4", "\x04"}, {"%2541", "%41"}, {"%F6", "\xF6"},    {"%%41", "%A"}, {"%0", "%0"},
        {"++", "  "},   {"%g1", "%g1"},   {"100%25", "100%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeFormValue(c.raw), c.decoded) << c.raw;
}

TEST(CodeTables, LooksUpSingleCodesIgnoringCase) {
    struct Case {
        std::string (*lookup)(std::string_view);
        const char* code;
        const char* text;
    };
    const Case cases[] = {
        {NurseName, "JD1", "Ola Brandt "},
        {NurseName, "cc1", "Selma Roth "},
        {NurseName, "XX9", "(undefined nurse):XX9 "},
        {NurseName, "", ""},
        {PatientName, "2011", "Room 201-1 Mr. T. Okafor "},
        {PatientName, "2132", "Room 213-2 Mrs. S. Dowd "},
        {PatientName, "201", "(undefined patient):201 "},
        {ServiceText, "signl", "Patient signalled for assistance.  "},
        {ServiceText, "Nutrition", "Nurse provided Nutrition. "},
        {ServiceText, "DentureAdhesive", "Patient given denture adhesive. "},
        {ServiceText, "AssistWithPaperwork", "Assist patient with necessary paperwork."},
        {ServiceText, "AttendedPatientBathedSelf.", "Attended as patient bathed self.  "},
        {ServiceText, "AttendedPatientBathedSelf", "(undefined code):AttendedPatientBathedSelf "},
        {ServiceText, "Hand/BodyLotion", "Nurse provided hand/body lotion.  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup(c.code), c.text) << c.code;
}

TEST(CodeTables, ServiceRowsShowTheCurrentTransaction) {
    CurrentTransaction = {};
    EXPECT_EQ(ServiceTexts("OzLiquid"), "Oz of Liquid provided:  ");
    EXPECT_EQ(ServiceTexts("Comment"), " ");
    CurrentTransaction.cmt = "fine";
    CurrentTransaction.ozl = "8";
    CurrentTransaction.ozf = "4";
    CurrentTransaction.vis = "son";
    CurrentTransaction.nm = "15";
    CurrentTransaction.trm = "5";
    CurrentTransaction.tlcm = "7";
    EXPECT_EQ(ServiceTexts("Comment OzLiquid OzFood Visitor NursingMin TrainingMin TLCMin"),
              "fine Oz of Liquid provided: 8 Oz Food provided: 4 "
              "Patient received visitor(s): son Nursing time: 15 min. "
              "Training time: 5 min. Non-nursing (TLC) time: 7 min. ");
    CurrentTransaction = {};
}

TEST(CodeTables, JoinsListsWithNothingBetween) {
    EXPECT_EQ(NurseNames("JD1 RH1"), "Ola Brandt Petra Quist ");
    EXPECT_EQ(NurseNames("jd1"), "Ola Brandt ");
    EXPECT_EQ(NurseNames(""), "");
    EXPECT_EQ(NurseNames(" JD1  RH1 "), "Ola Brandt Petra Quist ");
    EXPECT_EQ(NurseNames("JD1 JD1"), "Ola Brandt Ola Brandt ");
    EXPECT_EQ(PatientNames("2052 2011"), "Room 205-2 Mr. H. Lomax Room 201-1 Mr. T. Okafor ");
    EXPECT_EQ(ServiceTexts("Signl Check"),
              "Patient signalled for assistance.  Nurse checked on patient.  ");
    EXPECT_EQ(ServiceTexts("AssistWithPaperwork Admit"),
              "Assist patient with necessary paperwork.Admitted patient to facility.  ");
}

std::string Report(const std::string& time, const std::string& by, const std::string& forWhom,
                   const std::string& services) {
    return "Time of transaction: <FONT class=Data>" + time + "</FONT><br>\r\n" +
           "Service provided by: <FONT class=Data>" + by + "</FONT><br>\r\n" +
           "Service provided for: <FONT class=Data>" + forWhom + "</FONT><br>\r\n" +
           "Services: <FONT class=Data>" + services + "</FONT>\r\n";
}

PageRequest WithQuery(std::string query) {
    PageRequest r;
    r.Query = std::move(query);
    return r;
}

TEST(PostTrans, ReportsTheFieldsOfItsQuery) {
    struct Case {
        const char* query;
        std::string report;
    };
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
        EXPECT_EQ(PostTrans(WithQuery(c.query)), c.report) << c.query;
    EXPECT_EQ(CurrentTransaction.By, "(undefined nurse):&lt;x&gt; ");
    CurrentTransaction = {};
}

TEST(PostTrans, PausesThreeTimesBeforeReadingItsFields) {
    int pumps = 0;
    std::string inner;
    // A second transaction arrives during the first one's first pause and is reported in
    // full there; the first still reports its own fields.
    const decltype(EventPump)::Scoped pump(EventPump, [&] {
        if (pumps++ == 0) inner = PostTrans(WithQuery("By=RH1&Time=199"));
    });
    const std::string outer = PostTrans(WithQuery("By=JD1&Time=101"));
    EXPECT_EQ(pumps, 60); // 3 pauses of 10 rounds each, for both calls
    EXPECT_EQ(inner, Report("2099", "Petra Quist ", "", ""));
    EXPECT_EQ(outer, Report("2001", "Ola Brandt ", "", ""));
    EXPECT_EQ(CurrentTransaction.Time, "2001");
    CurrentTransaction = {};
}

} // namespace
} // namespace pelmora
