// The shipped pages served by the real server program: the facility of Config.qvo in every
// banner, title and welcome (and exactly the shipped pages without it), and a resident's day
// over the journal the server records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ServerProcess.h"
#include "common/Text.h"
#include "tests/support/HttpReply.h"
#include "tests/support/RequestText.h"

namespace pelmora {
namespace {

using testing::Get;
using testing::HttpReply;
using testing::ParseHttpReply;
using testing::ServerOptions;
using testing::ServerProcess;
using testing::TempFolder;

constexpr std::string_view kFacilityBlock = "<div method=\"qvo.Facility()\"></div>";
constexpr std::string_view kAddressBlock = "<div method=\"qvo.FacilityAddress()\"></div>";

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The site as installed, without what running it leaves behind.
void CopyShippedSite(const TempFolder& to) {
    const std::filesystem::path site = SITE_PATH;
    for (const auto& entry : std::filesystem::directory_iterator(site)) {
        const std::string name = entry.path().filename().string();
        if (name == "bin" || name == "Config.qvo" || name == "QVO-Log.txt" ||
            name == "LoadLog.txt" || name.starts_with("CareLog.db"))
            continue;
        std::filesystem::copy(entry.path(), to / name, std::filesystem::copy_options::recursive);
    }
}

// Every page of the shipped site, by its path below the install folder.
std::vector<std::string> ShippedPages() {
    std::vector<std::string> pages;
    const std::filesystem::path site = SITE_PATH;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(site)) {
        const std::string relative = std::filesystem::relative(entry.path(), site).string();
        if (relative.starts_with("bin/")) continue;
        if (entry.path().extension() == ".htm" || entry.path().extension() == ".asp")
            pages.push_back(relative);
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

// The page the server sends for `page` to a browser that names no language: the English
// variant in the language folder where there is one. The pages of the top folder are what
// the status window opens as files, where no server fills in the facility.
std::string ServedFile(const std::string& page) {
    const std::filesystem::path site = SITE_PATH;
    const std::filesystem::path path = page;
    for (const auto& part : path)
        if (part.string().size() == 5 && part.string()[2] == '-') return page;
    const std::filesystem::path english = path.parent_path() / "en-US" / path.filename();
    return std::filesystem::exists(site / english) ? english.string() : page;
}

// A page as the server sends it with the facility keys missing and sign-in off: the blocks of
// the facility, the session and the correction filled in as the shipped pages were.
std::string Expanded(std::string page, const std::string& folder) {
    page = ReplaceAll(page, kFacilityBlock, "Linden House");
    page = ReplaceAll(page, kAddressBlock, "");
    page = ReplaceAll(page, "<div method=\"qvo.Session()\"></div>", "");
    page = ReplaceAll(page, "<div method=\"qvo.Correcting()\"></div>", "");
    const std::string welcome = "<div method=\"qvo.welcome\"></div>";
    if (page.find(welcome) != std::string::npos)
        page = ReplaceAll(
            page, welcome,
            Expanded(ReadAll(std::filesystem::path(SITE_PATH) / folder / "welcome.htm"), folder));
    return page;
}

std::string FolderOf(const std::string& page) {
    const size_t slash = page.rfind('/');
    return slash == std::string::npos ? std::string() : page.substr(0, slash);
}

// The pages whose other blocks write the journal's or a report's content, or the lists of
// nurses, residents and services (which the facility's own tests compare with the lists
// the pages held before).
bool HasContentBlocks(const std::string& page) {
    for (std::string_view block :
         {"qvo.Journal()", "qvo.PostTrans()", "qvo.ResidentDay()", "qvo.Accounts()", "qvo.Audit()",
          "qvo.SignIn()", "qvo.Nurses(", "qvo.Residents(", "qvo.Services(", "qvo.FacilityCodes("})
        if (page.find(block) != std::string::npos) return true;
    return false;
}

TEST(FacilityEndToEnd, ServesEveryShippedPageAsItWasWithoutTheKeys) {
    TempFolder folder;
    CopyShippedSite(folder);
    ServerProcess server(folder);
    ASSERT_TRUE(server.listening());
    const std::vector<std::string> pages = ShippedPages();
    ASSERT_GT(pages.size(), 60u);
    size_t whole = 0;
    for (const std::string& page : pages) {
        const std::string file = ReadAll(std::filesystem::path(SITE_PATH) / ServedFile(page));
        const std::string served = server.Request(Get("/" + page)).bytes;
        const std::string expected = Expanded(file, FolderOf(ServedFile(page)));
        if (HasContentBlocks(file)) {
            // Up to the content, which the journal and the report write.
            const size_t main = expected.find("<main");
            ASSERT_NE(main, std::string::npos) << page;
            EXPECT_EQ(served.substr(0, main), expected.substr(0, main)) << page;
        } else {
            EXPECT_EQ(served, expected) << page;
            ++whole;
        }
        EXPECT_EQ(served.find("qvo.Facility"), std::string::npos) << page;
        if (!page.ends_with("welcome.htm")) {
            EXPECT_NE(served.find("<title>"), std::string::npos) << page;
        }
    }
    EXPECT_GT(whole, 30u);
}

TEST(FacilityEndToEnd, NamesTheFacilityOfConfigInEveryPageAsText) {
    TempFolder folder;
    CopyShippedSite(folder);
    ServerOptions options;
    options.config = "FACILITY=Haus <Linde> & Co\r\nFACILITYADDRESS= Am See 3, \"Nord\" \r\n";
    ServerProcess server(folder, options);
    ASSERT_TRUE(server.listening());
    const std::string name = "Haus &lt;Linde&gt; &amp; Co";
    const std::string address = "<span class=\"address\">Am See 3, &quot;Nord&quot;</span>";
    for (const std::string& page : ShippedPages()) {
        const std::string served = server.Request(Get("/" + page)).bytes;
        // The help page's own text names the shipped name as the default; the rest of every
        // page names the facility of Config.qvo only.
        std::string named = served;
        if (const size_t main = served.find("<main"); main != std::string::npos)
            named = served.substr(0, main) + served.substr(served.find("</main>"));
        if (const size_t welcome = served.find("<p class=\"welcome\">");
            welcome != std::string::npos)
            named += served.substr(welcome, served.find("</p>", welcome) - welcome);
        EXPECT_EQ(named.find("Linden House"), std::string::npos) << page;
        EXPECT_EQ(served.find("<Linde>"), std::string::npos) << page;
        if (page.ends_with("welcome.htm")) {
            EXPECT_NE(served.find(name + "."), std::string::npos) << page;
            continue;
        }
        const size_t title = served.find("<title>");
        ASSERT_NE(title, std::string::npos) << page;
        EXPECT_NE(served.substr(title, served.find("</title>") - title).find(name),
                  std::string::npos)
            << page;
        const size_t brand = served.find("<a class=\"brand\"");
        ASSERT_NE(brand, std::string::npos) << page;
        const std::string banner = served.substr(brand, served.find("</a>", brand) - brand);
        EXPECT_NE(banner.find(name), std::string::npos) << page;
        EXPECT_NE(banner.find(address), std::string::npos) << page;
    }
    // The home page welcomes to the facility by its name.
    EXPECT_NE(server.Request(Get("/de-DE/index.htm")).bytes.find("Pflegeprotokoll von " + name),
              std::string::npos);
}

// A transaction recorded as the form's report page records it, by its query.
std::string Recorded(const ServerProcess& server, const std::string& fields) {
    return ParseHttpReply(server.Request(Get("/en-US/report.asp?" + fields)).bytes).body;
}

TEST(ResidentDayEndToEnd, TotalsTheDayOfOneResidentAsTheJournalCountsIt) {
    TempFolder folder;
    CopyShippedSite(folder);
    ServerOptions options;
    options.config = "HTTPHEADERS=1\r\n";
    ServerProcess server(folder, options);
    ASSERT_TRUE(server.listening());
    const std::string day = "Time=126/12/18+";
    for (const std::string& fields : std::vector<std::string>{
             day + "08:10&By=JD1&For=2011&Svc=OzLiquid+Breakfast&ozl=8&tid=d1",
             day + "12:30&By=JD1&For=2011+2021&Svc=OzLiquid+OzFood&mll=250&gf=150&tid=d2",
             day + "15:00&By=RH1&For=2011&Svc=NursingMin+BathedPatient&nm=20&tid=d3",
             day + "16:00&By=RH1&For=2011&Svc=OzLiquid&ozl=12&tid=d4",
             // d4 was 6 oz, not 12; d3 never happened.
             day + "16:00&By=RH1&For=2011&Svc=OzLiquid&ozl=6&tid=d5&corrects=d4&reason=typo",
             day + "15:00&By=RH1&For=2011&Svc=NursingMin&nm=20&tid=d6&corrects=d3&reason=x&void=1",
             // Another day, another resident.
             std::string("Time=126/12/19+08:00&By=JD1&For=2011&Svc=OzLiquid&ozl=30&tid=d7"),
             day + "09:00&By=JD1&For=2031&Svc=OzLiquid&ozl=30&tid=d8",
         })
        ASSERT_NE(Recorded(server, fields).find("Recorded in the care journal."), std::string::npos)
            << fields;

    const HttpReply page =
        ParseHttpReply(server.Request(Get("/de-DE/day.htm?for=2011&day=2026-12-18")).bytes);
    EXPECT_EQ(page.status, 200);
    const std::string& b = page.body;
    EXPECT_NE(b.find("data-x=\"201-1 Mr. T. Okafor\" data-d=\"2026-12-18\""), std::string::npos)
        << b;
    EXPECT_NE(b.find("<span data-say=\"many\" data-n=\"3\">3 transactions</span>"),
              std::string::npos);
    // 8 oz + 250 ml + 6 oz = 664 ml; 150 g of food; the voided 20 minutes are not there.
    EXPECT_NE(b.find("<tr><th>Liquid</th><td>22.5 oz (664&nbsp;ml)</td></tr>"), std::string::npos)
        << b;
    EXPECT_NE(b.find("<tr><th>Food</th><td>5.3 oz (150&nbsp;g)</td></tr>"), std::string::npos);
    EXPECT_NE(b.find("<tr><th>Nursing</th><td>0 min</td></tr>"), std::string::npos);
    EXPECT_NE(b.find("data-say=\"left_out\" data-n=\"3\""), std::string::npos);
    EXPECT_NE(b.find("<tr><td>OzLiquid</td><td>3</td></tr>"), std::string::npos);
    for (const char* tid : {"d1", "d2", "d5"})
        EXPECT_NE(b.find("report.asp?entry=" + std::string(tid) + "\""), std::string::npos) << tid;
    for (const char* tid : {"d3", "d4", "d6", "d7", "d8"})
        EXPECT_EQ(b.find("report.asp?entry=" + std::string(tid) + "\""), std::string::npos) << tid;
    EXPECT_NE(b.find("<a href=\"journal.htm?day=2026-12-18&amp;for=2011\""), std::string::npos);

    // The journal filtered by the same resident and day leads there.
    const std::string journal =
        ParseHttpReply(server.Request(Get("/en-US/journal.htm?day=2026-12-18&for=2011")).bytes)
            .body;
    EXPECT_NE(journal.find("<a href=\"day.htm?day=2026-12-18&amp;for=2011\""), std::string::npos);
    EXPECT_EQ(ParseHttpReply(server.Request(Get("/en-US/journal.htm?for=2011")).bytes)
                  .body.find("day.htm?"),
              std::string::npos);

    struct Case {
        std::string query;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"", 200, "data-say=\"choose\""},
        {"?for=2011", 200, "data-say=\"choose\""},
        {"?for=2011&day=2026-02-30", 400, "data-say=\"bad_day\""},
        {"?for=2011&day=2026-12-20", 200, "data-say=\"none\""},
        {"?for=9999&day=2026-12-18", 200, "data-say=\"unknown_room\""},
    };
    for (const Case& c : cases) {
        const HttpReply r = ParseHttpReply(server.Request(Get("/en-US/day.htm" + c.query)).bytes);
        EXPECT_EQ(r.status, c.status) << c.query;
        EXPECT_NE(r.body.find(c.says), std::string::npos) << c.query;
    }
}

} // namespace
} // namespace pelmora
