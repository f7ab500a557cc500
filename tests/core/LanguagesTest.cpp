/*
 * Checks how numbered texts and language codes are looked up. A row's id is the text number times
 * 100 plus the language number, so 40210 is text 402 in German; LoadText is tested on such rows
 * with a fallback and a suffix, while the StringTable tests read them directly by id.
 * LanguageNumber and LanguageCode turn codes such as de-DE into numbers and back. The LoadText
 * tests set the global CurrentLanguage before calling, and their fixture resets the program state
 * afterwards.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "server/common/Globals.h"
#include "server/localization/Languages.h"

namespace pelmora {
namespace {

class LoadTextTest : public ::testing::Test {
  protected:
    // The tests assign the global CurrentLanguage, so the state is reset even after a failed
    // expectation; otherwise a later test could start in the wrong language.
    void TearDown() override { ResetProgramState(); }
};

TEST_F(LoadTextTest, FindsRowsOrFallsBackAndAlwaysAppendsTheSuffix) {
    struct Case {
        const char* name;
        int16_t current;
        int32_t text;
        int16_t language;
        const char* suffix;
        const char* expected;
    };
    // Language 0 stands for CurrentLanguage: with 35 current, text 402 reads row 40235. A nonzero
    // language wins over the current one. A missing row gives the fallback and not another
    // language's text, as with 11002 although 11001 exists. Text 656 in language 1 would be id
    // 65601, above 65535, and 2147483647 times 100 does not fit 32 bits, so both must end in the
    // fallback too.
    constexpr Case cases[] = {
        {"German exit", 1, 402, 10, "", "Ausgang"},
        {"UK exit repeats US", 10, 402, 2, "", "Exit"},
        {"current language", 35, 402, 0, "", "Uscita"},
        {"suffix on a found row", 10, 318, 1, ": ", "Unable to open the requested page.: "},
        {"no UK row of 110", 1, 110, 2, "!", "fallback!"},
        {"no Canadian row of 601", 20, 601, 21, "", "fallback"},
        {"Parisian row of 601", 1, 601, 20, "",
         "Cette version de QVO ne soutient pas des "
         "dossiers de XML."},
        {"before configuration", 0, 402, 0, "-", "fallback-"},
        {"row 0 before configuration", 0, 0, 0, "", "Section Headings end in 00"},
        {"id above 16 bits", 1, 656, 1, "", "fallback"},
        {"id would overflow", 1, 2147483647, 40, "", "fallback"},
        {"negative id", 1, -5, 1, "", "fallback"},
    };
    for (const Case& c : cases) {
        CurrentLanguage = c.current;
        EXPECT_EQ(LoadText("fallback", c.suffix, c.text, c.language), c.expected) << c.name;
    }
}

TEST_F(LoadTextTest, TheLanguagePickerPhrasesKeepTheirBytes) {
    // The literals are split after \xE7 because a hex escape takes in all hex digits that follow
    // it: in \xE7ais the a would join the escape.
    constexpr std::pair<int16_t, const char*> phrases[] = {
        {1, "I speak US English "},
        {2, "I speak UK English"},
        {10, "Ich spreche Deutsches"},
        {20, "Je parle fran\xE7"
             "ais"},
        {21, "Je parle fran\xE7"
             "ais canadien"},
        {35, "Parlo italiano"},
        {40, "Hablo espa\xF1"
             "ol castellano"},
    };
    // The current language stays German while each phrase is asked for by its own number, so the
    // explicit number must decide.
    CurrentLanguage = 10;
    for (const auto& [language, phrase] : phrases)
        EXPECT_EQ(LoadText("I speak", "", 3, language), phrase) << language;
}

// Rows whose accents, quotes or trailing blanks are easy to get wrong.
TEST(StringTable, AccentedAndQuotedTextsAreWindows1252) {
    struct Case {
        int32_t id;
        const char* bytes;
    };
    // An accent is one byte here: \xDC and ber make four bytes, where UTF-8 would need five. Id 40
    // is text 0 in language 40.
    constexpr Case cases[] = {
        {40, "Castilian Spanish "},
        {120, "Fran\xE7"
              "ais (FR)"},
        {31610, "St\xF6rung auf Seite"},
        {40410, "\xDC"
                "ber"},
        {41310, "\xC4nderungsprotokoll"},
        {41020, "\xC9"
                "coute sur le port :"},
        {41240, "otros z\xF3"
                "calos"},
        {40840, "Chasque AQU\xCD para tener acceso a este programa, o utilice cualquier browser "
                "y vaya:"},
        {31935, "Chieda al vostro coordinatore di controllare \"l'indice corrente\" del "
                "programma dell'assistente."},
        {31920, "Demandez \xE0 votre administrateur de v\xE9rifier 'l'annuaire courant 'du "
                "programme de serveur."},
        {41210, "andere Einfa\xDFungen"},
    };
    for (const Case& c : cases) {
        auto row = StringTableRow(c.id);
        // Stops the test before the row is dereferenced, which is undefined for an empty optional.
        ASSERT_TRUE(row.has_value()) << c.id;
        EXPECT_EQ(*row, c.bytes) << c.id;
    }
}

constexpr int16_t kAll[] = {1, 2, 10, 20, 21, 35, 40};

// Tries all 100 language numbers that fit under a text, not just the known ones, so a row under an
// unexpected language shows up too. The result is in ascending order, and the vector comparisons
// below depend on that.
std::vector<int16_t> LanguagesWithRows(int32_t text) {
    std::vector<int16_t> found;
    for (int32_t lang = 0; lang < 100; ++lang)
        if (StringTableRow(text * 100 + lang)) found.push_back(static_cast<int16_t>(lang));
    return found;
}

TEST(StringTable, HasExactlyTheListedRows) {
    const std::vector<int16_t> all(std::begin(kAll), std::end(kAll));
    std::vector<int16_t> rowZeroAndAll = all;
    // Text 0 also has a row for language 0, the one LoadText finds before a language is
    // configured.
    rowZeroAndAll.insert(rowZeroAndAll.begin(), 0);
    const std::vector<std::pair<int32_t, std::vector<int16_t>>> expected = {
        {0, rowZeroAndAll}, {110, {1, 10, 20, 21, 35, 40}}, {601, {1, 10, 20, 35, 40}}};
    constexpr int32_t kTextsInAll[] = {1,   2,   3,   101, 301, 302, 315, 316, 317, 318,
                                       319, 401, 402, 403, 404, 407, 408, 410, 411, 412,
                                       413, 414, 415, 416, 417, 461, 462, 463};
    for (int32_t text = 0; text < 656; ++text) {
        // A text in neither list keeps an empty want, so a stray row in the table fails the test.
        std::vector<int16_t> want;
        for (const auto& [number, languages] : expected)
            if (number == text) want = languages;
        for (int32_t number : kTextsInAll)
            if (number == text) want = all;
        EXPECT_EQ(LanguagesWithRows(text), want) << "text " << text;
    }
    // Ids must not wrap to 16 bits: 65536 would become 0, which has a row.
    EXPECT_FALSE(StringTableRow(65536));
    EXPECT_FALSE(StringTableRow(-1));
}

TEST(StringTable, UkAndCanadianRowsRepeatUsAndParisianFromText4On) {
    for (int32_t text = 4; text < 656; ++text) {
        for (auto [base, repeat] : {std::pair{1, 2}, std::pair{20, 21}}) {
            auto original = StringTableRow(text * 100 + base);
            auto copy = StringTableRow(text * 100 + repeat);
            // Pairs with a missing side are skipped, such as 11001, which has no 11002 beside it.
            if (original && copy) {
                EXPECT_EQ(*original, *copy) << text << " " << repeat;
            }
        }
    }
    // The first four texts differ within each pair. The dereferences rely on both rows being
    // there, as the test of the listed rows requires.
    for (int32_t text = 0; text < 4; ++text) {
        EXPECT_NE(*StringTableRow(text * 100 + 1), *StringTableRow(text * 100 + 2)) << text;
        EXPECT_NE(*StringTableRow(text * 100 + 20), *StringTableRow(text * 100 + 21)) << text;
    }
}

TEST(Languages, NumberOfACodeComparesWholeCodesIgnoringCase) {
    struct Case {
        const char* code;
        int16_t number;
    };
    // Here de alone gives 1 but fr alone gives 20, and fr-CA gives 20 as well, not 21. A blank
    // before or after the code, an unknown code or an empty one gives 1.
    constexpr Case cases[] = {
        {"en-US", 1},  {"en-UK", 1},  {"EN-uk", 1},  {"de-DE", 10}, {"DE-de", 10}, {"de", 1},
        {" de-DE", 1}, {"de-DE ", 1}, {"fr-FR", 20}, {"fr", 20},    {"FR", 20},    {"fr-CA", 20},
        {"it-IT", 35}, {"es-ES", 40}, {"es", 1},     {"", 1},       {"xx-XX", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageNumber(c.code), c.number) << '"' << c.code << '"';
}

TEST(Languages, CodeOfANumberAndRoundTrips) {
    struct Case {
        int16_t number;
        const char* code;
    };
    // A number without a code of its own, such as 3 or -1, gives en-US.
    constexpr Case cases[] = {{1, "en-US"},  {2, "en-UK"},  {10, "de-DE"}, {20, "fr-FR"},
                              {21, "fr-CA"}, {35, "it-IT"}, {40, "es-ES"}, {0, "en-US"},
                              {3, "en-US"},  {-1, "en-US"}};
    for (const Case& c : cases)
        EXPECT_EQ(LanguageCode(c.number), c.code) << c.number;

    // A configuration never starts in language 2 or 21: their codes read back as 1 and 20.
    struct RoundTrip {
        const char* code;
        const char* back;
    };
    constexpr RoundTrip trips[] = {{"fr-CA", "fr-FR"}, {"en-UK", "en-US"}, {"de-DE", "de-DE"},
                                   {"fr-FR", "fr-FR"}, {"it-IT", "it-IT"}, {"es-ES", "es-ES"},
                                   {"en-US", "en-US"}};
    for (const RoundTrip& t : trips)
        EXPECT_EQ(LanguageCode(LanguageNumber(t.code)), t.back) << t.code;
    for (int16_t number : std::initializer_list<int16_t>{1, 10, 20, 35, 40})
        EXPECT_EQ(LanguageNumber(LanguageCode(number)), number) << number;
}

} // namespace
} // namespace pelmora
