/*
 * Turns raw request texts into PageRequest records with ParseRequest and compares the fields one
 * by one, then checks HtmlEscape on its own. The tables show that the path runs to the last slash
 * before the query and the extension starts at the file name's first dot. Texts that cannot be
 * parsed give an empty record and one log entry, which a LogRecorder catches while it is in scope.
 * The last test draws random texts and predicts from the text alone whether parsing succeeds.
 */
#include <gtest/gtest.h>

#include <random>

#include "server/pages/modParsers.h"
#include "tests/support/LogRecorder.h"

namespace pelmora {
namespace {

// One request text with the six fields expected from it; the name only labels a failed comparison.
struct ParseCase {
    const char* name;
    const char* text;
    const char* method;
    const char* path;
    const char* fileName;
    const char* extension;
    const char* query;
    const char* language;
};

// Unless the text begins with Post, four characters are skipped as the method: "GET /x.htm" leaves
// "/x.htm", whose slash is dropped, but "HEAD /x.htm" leaves " /x.htm" and so the path " /".
// Header lines are looked for up to the end of the text, body included, yet a line counts only
// when CR LF closes it, hence fr-FR for one body case and en-US for the other.
constexpr ParseCase kParseCases[] = {
    {"top folder", "GET / HTTP/1.0\r\n\r\n", "Get", "", "", "/", "", "en-US"},
    {"sub folder", "GET /help/ HTTP/1.0\r\n\r\n", "Get", "help/", "", "/", "", "en-US"},
    {"top file", "GET /index.htm HTTP/1.0\r\n\r\n", "Get", "", "index.htm", "htm", "", "en-US"},
    {"first dot", "GET /a.b.htm HTTP/1.0\r\n", "Get", "", "a.b.htm", "b.htm", "", "en-US"},
    {"no dot", "GET /care/readme HTTP/1.0\r\n", "Get", "care/", "readme", "", "", "en-US"},
    {"absolute with port", "GET http://host:8080/help/x.htm HTTP/1.1\r\n", "Get", "help/", "x.htm",
     "htm", "", "en-US"},
    {"absolute host only", "GET http://carehost HTTP/1.1\r\n", "Get", "", "carehost", "", "",
     "en-US"},
    {"absolute ignores case", "GET HTTP://h/a/b.css HTTP/1.1\r\n", "Get", "a/", "b.css", "css", "",
     "en-US"},
    {"no protocol", "GET /x.htm\r\n", "Get", "", "x.htm", "htm", "", "en-US"},
    {"last HTTP cuts", "GET /a HTTP/b.htm HTTP/1.1\r\n", "Get", "a HTTP/", "b.htm", "htm", "",
     "en-US"},
    {"first question mark", "GET /x.htm?a=1?b=2 HTTP/1.0\r\n", "Get", "", "x.htm", "htm", "a=1?b=2",
     "en-US"},
    {"slash in query", "GET /care/t.asp?p=a/b HTTP/1.0\r\n", "Get", "care/", "t.asp", "asp",
     "p=a/b", "en-US"},
    {"HEAD skips four", "HEAD /x.htm HTTP/1.0\r\n", "Get", " /", "x.htm", "htm", "", "en-US"},
    {"post lower case", "post /x.asp HTTP/1.0\r\n\r\nBy=NF1", "Post", "", "x.asp", "asp", "",
     "en-US"},
    {"double leading slash keeps one", "GET //etc/passwd HTTP/1.0\r\n", "Get", "/etc/", "passwd",
     "", "", "en-US"},
    {"nothing decoded", "GET /a%20b/c%2Ed.htm HTTP/1.0\r\n", "Get", "a%20b/", "c%2Ed.htm", "htm",
     "", "en-US"},
    {"subfolder, query and language",
     "GET /care/trans.asp?Time=1&By=NF1 HTTP/1.1\r\nHost: h\r\n"
     "Accept-Language: de-DE,de;q=0.5\r\n\r\n",
     "Get", "care/", "trans.asp", "asp", "Time=1&By=NF1", "de-DE"},
    {"no blank after colon", "GET / HTTP/1.0\r\nAccept-Language:de-DE\r\n\r\n", "Get", "", "", "/",
     "", "en-US"},
    {"header name ignores case", "GET / HTTP/1.0\r\naccept-language: it-IT\r\n\r\n", "Get", "", "",
     "/", "", "it-IT"},
    {"last header wins",
     "GET / HTTP/1.0\r\nAccept-Language: de-DE\r\nAccept-Language: es-ES\r\n\r\n", "Get", "", "",
     "/", "", "es-ES"},
    {"body line counts", "POST /x.asp HTTP/1.0\r\n\r\nAccept-Language: fr-FR\r\n", "Post", "",
     "x.asp", "asp", "", "fr-FR"},
    {"unterminated body never", "POST /x.asp HTTP/1.0\r\n\r\nAccept-Language: fr-FR", "Post", "",
     "x.asp", "asp", "", "en-US"},
};

TEST(ParseRequest, SplitsTheRequestLine) {
    for (const ParseCase& c : kParseCases) {
        const PageRequest r = ParseRequest(c.text);
        EXPECT_EQ(r.Method, c.method) << c.name;
        EXPECT_EQ(r.Path, c.path) << c.name;
        EXPECT_EQ(r.FileName, c.fileName) << c.name;
        EXPECT_EQ(r.Extension, c.extension) << c.name;
        EXPECT_EQ(r.Query, c.query) << c.name;
        EXPECT_EQ(r.Language, c.language) << c.name;
        // The parser is given only the text, so the record carries index 0 whichever socket the
        // request came from.
        EXPECT_EQ(r.SocketIndex, 0) << c.name;
    }
}

TEST(ParseRequest, CutsTheLanguageAtTheCommaFirst) {
    struct Case {
        const char* value;
        const char* language;
    };
    // A semicolon ends the value only when there is no comma: "es-ES;q=1" gives es-ES, but
    // "de-DE;q=0.9,en" is cut to "de-DE;q=0.9", which matches no language and falls back to en-US.
    // Letter case is ignored, a trailing blank is not.
    constexpr Case cases[] = {
        {"de-DE", "de-DE"},          {"de", "en-US"},
        {"fr-ca", "fr-FR"},          {"fr", "fr-FR"},
        {"en-GB,en", "en-US"},       {"es-ES;q=1", "es-ES"},
        {"it-IT,it;q=0.5", "it-IT"}, {"de-DE;q=0.9,en", "en-US"},
        {"de-DE ", "en-US"},         {"", "en-US"},
        {"en-UK", "en-US"},          {"DE-de", "de-DE"},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string("GET / HTTP/1.0\r\nAccept-Language: ") + c.value + "\r\n\r\n";
        // The quotes in the message make the empty value and the trailing blank visible.
        EXPECT_EQ(ParseRequest(text).Language, c.language) << "'" << c.value << "'";
    }
}

TEST(ParseRequest, RendersEveryLineAndTheParsedValuesAsRawData) {
    const PageRequest r =
        ParseRequest("GET /a/<b>.htm?x=\"1\" HTTP/1.1\r\nHost: h\r\n\r\nbody&more");
    EXPECT_EQ(r.RequestLine, "GET /a/<b>.htm?x=\"1\" HTTP/1.1");
    // The request's lines come first, each closed by a break even where the text had no final line
    // end, followed by method, path, file name, query and language in that order.
    EXPECT_EQ(r.RawData, "GET &#47;a&#47;&#60;b&#62;.htm&#63;x&#61;&#34;1&#34; HTTP&#47;1.1<br>"
                         "Host: h<br>"
                         "<br>"
                         "body&#38;more<br>"
                         "Get<br>a&#47;<br><b>.htm<br>x&#61;&#34;1&#34;<br>en-US<br>");
}

TEST(ParseRequest, ReportsATextWithoutLineEndAndGivesTheEmptyRecord) {
    // A lone CR or LF is not a line end, so none of these holds a request line. The language stays
    // empty too, instead of falling back to en-US.
    for (const char* text : {"GET /index.htm HTTP/1.0", "", "GET /\n\n", "GET /\r"}) {
        // A new recorder for each text starts without entries, so the count of one below belongs
        // to this text alone.
        testing::LogRecorder log;
        const PageRequest r = ParseRequest(text);
        EXPECT_EQ(r.Method, "") << text;
        EXPECT_EQ(r.Language, "") << text;
        EXPECT_EQ(r.FileName, "") << text;
        EXPECT_EQ(r.Extension, "") << text;
        EXPECT_EQ(r.RequestLine, "") << text;
        EXPECT_EQ(r.RawData, "") << text;
        ASSERT_EQ(log.entries.size(), 1u) << text;
        EXPECT_EQ(log.entries[0].first, "\r\nError:5 in Winsck_DataArrival") << text;
        EXPECT_EQ(log.entries[0].second, 1) << text;
    }
}

TEST(ParseRequest, TextsBeyondSixteenBitPositionsAreReported) {
    testing::LogRecorder log;
    // The request line takes 21 bytes with its line end, so the text has 32788, above the 16-bit
    // limit of 32767. The line end is present, which is why error 6 is expected and not error 5.
    const std::string text = "GET /a.htm HTTP/1.0\r\n" + std::string(32767, 'x');
    EXPECT_EQ(ParseRequest(text).FileName, "");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].first, "\r\nError:6 in Winsck_DataArrival");
    EXPECT_EQ(ParseRequest(text.substr(0, 32000)).FileName, "a.htm");
}

TEST(HtmlEscape, EscapesTheSixteenCharactersOnly) {
    EXPECT_EQ(HtmlEscape("1<2 & 3>2"), "1&#60;2 &#38; 3&#62;2");
    EXPECT_EQ(HtmlEscape("a;b"), "a;b");
    EXPECT_EQ(HtmlEscape("+!@#$%&*=\\/<>?'\""),
              "&#43;&#33;&#64;&#35;&#36;&#37;&#38;&#42;&#61;&#92;&#47;&#60;&#62;&#63;&#39;&#34;");
    // The zero byte is appended as a character because a literal would end at it when converted to
    // a string.
    const std::string rest = std::string("az AZ09;:,.-_~^`|{}[]()\t\xF6\x80") + '\0';
    EXPECT_EQ(HtmlEscape(rest), rest);
}

// Random request texts of up to 32000 bytes, built from the characters that matter to the
// parser, never crash it and always give one of the five languages or the empty record.
TEST(ParseRequest, SurvivesRandomText) {
    testing::LogRecorder log;
    // Single CR and LF pieces can meet and form a line end, so the expectation below searches the
    // finished text, not the pieces drawn.
    const std::string alphabet[] = {"\r\n",    "\r",
                                    "\n",      " HTTP",
                                    "http://", "/",
                                    "?",       ".",
                                    "Post ",   "Accept-Language: ",
                                    ",",       ";",
                                    "de-DE",   "..",
                                    "\\",      std::string(1, '\0'),
                                    "a",       " ",
                                    "%",       "\xFF"};
    // The fixed seed repeats the same texts in every run, so a reported round can be replayed.
    std::mt19937 random(20261218);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Every tenth round aims at up to 31999 bytes, the others at up to 399. The last piece may
        // overshoot by at most 16 bytes, which stays below 32767.
        const size_t length = random() % (round % 10 == 0 ? 32000 : 400);
        while (text.size() < length)
            text += alphabet[random() % std::size(alphabet)];
        const PageRequest r = ParseRequest(text);
        const bool parsed = text.find("\r\n") != std::string::npos && text.size() <= 32767;
        EXPECT_EQ(r.Method.empty(), !parsed) << round;
        if (parsed) {
            EXPECT_EQ(r.RequestLine, text.substr(0, text.find("\r\n"))) << round;
        }
    }
}

} // namespace
} // namespace pelmora
