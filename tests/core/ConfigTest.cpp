/*
 * Drives LoadConfig and SaveConfigValue against a real Config.qvo in a temporary folder. Both find
 * the file through the global InstallFolder, so the fixture sets that first; a test then writes a
 * text, calls the function and looks at the ServerSettings, the language globals, the recorded
 * message boxes and the bytes left on disk. Rows of a table share one settings object and
 * overwrite the same file, so a value kept from the row before can show up as a failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "server/common/Globals.h"
#include "server/config/Config.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TlsClient.h"

namespace pelmora {
namespace {

using testing::MessageRecorder;
using testing::TempFolder;

// Compared byte for byte with the file a first run writes, so the order of the lines and each CR
// LF count. Other tests cut it up by search: "en-US" occurs once, and SERVERPORT=80 is 13
// characters long.
const std::string kNewFile =
    "IMPLEMENTATION=Charting\r\nNAME1=MIRENVALE\r\nADDRESS=14 Linden Row\r\n"
    "CITY_ZIP=Harwick, ME 04011\r\nPHONE=(207) 555-0142\r\nLANGUAGE1=en-US\r\n"
    "SERVERPORT=80\r\nUPDATES=0-0-0\r\nDELAY=100\r\nFUNCTION=4162\r\n";

class ConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder is set after the reset, so that the reset cannot undo it. Its closing slash
        // is needed because the file name is joined straight on.
        ResetProgramState();
        InstallFolder = dir.path() + "/";
    }
    void TearDown() override {
        // A picker installed by a test holds references to that test's local variables, so it must
        // be gone before the next test can call it.
        LanguagePicker.Install({});
        ResetProgramState();
    }

    TempFolder dir;
    ServerSettings settings;
    MessageRecorder boxes;
    std::vector<std::string>& messages = boxes.texts;
};

TEST_F(ConfigTest, FirstRunWritesTheTenLinesWithThePickedLanguage) {
    bool asked = false;
    // The picker has to be in place before the load: it runs in the middle of it, and the language
    // it leaves in CurrentLanguage decides the LANGUAGE1 line, here de-DE for 10.
    LanguagePicker.Install([&] {
        asked = true;
        CurrentLanguage = 10; // what the picker does on a choice of German
    });
    Result<bool> existed = LoadConfig(settings);
    ASSERT_TRUE(existed.ok());
    EXPECT_FALSE(*existed);
    EXPECT_TRUE(asked);
    std::string expected = kNewFile;
    expected.replace(expected.find("en-US"), 5, "de-DE");
    EXPECT_EQ(dir.Read("Config.qvo"), expected);
    EXPECT_EQ(CurrentLanguage, 10);
    EXPECT_EQ(settings.serverPort, 80);
}

TEST_F(ConfigTest, FirstRunWithoutAChoiceIsUsEnglish) {
    ASSERT_TRUE(LoadConfig(settings).ok());
    EXPECT_EQ(dir.Read("Config.qvo"), kNewFile);
    EXPECT_EQ(CurrentLanguageCode, "en-US");
    EXPECT_EQ(CurrentLanguage, 1);
}

TEST_F(ConfigTest, ReadsSettingsFromExistingFiles) {
    struct Case {
        const char* name;
        std::string text;
        int32_t port;
        std::array<int16_t, 3> levels;
        int16_t language;
    };
    // Ports round half to even. A key is found anywhere in the text and its first hit wins:
    // XLANGUAGE1=de-DE gives 10 in spite of the later it-IT line. Missing levels become 0 and a
    // fourth is dropped. The binary row passes its length because the text starts with a zero
    // byte; 17 covers 4 odd bytes, the 12 of SERVERPORT=9 and one more zero, leaving out the CR
    // LF.
    const Case cases[] = {
        {"last line without CR LF", "LANGUAGE1=fr-CA\r\nSERVERPORT=81", 81, {0, 0, 0}, 20},
        {"keys ignore case", "serverport=81\r\nlanguage1=en-UK\r\n", 81, {0, 0, 0}, 1},
        {"empty port", "SERVERPORT=\r\n", 0, {0, 0, 0}, 1},
        {"no port", "NAME1=X\r\n", 0, {0, 0, 0}, 1},
        {"half rounds down to even", "SERVERPORT=80.5\r\n", 80, {0, 0, 0}, 1},
        {"half rounds up to even", "SERVERPORT=81.5\r\n", 82, {0, 0, 0}, 1},
        {"key inside a line", "XLANGUAGE1=de-DE\r\nLANGUAGE1=it-IT\r\n", 0, {0, 0, 0}, 10},
        {"two levels", "UPDATES=5-2\r\n", 0, {5, 2, 0}, 1},
        {"one level", "UPDATES=7\r\n", 0, {7, 0, 0}, 1},
        {"four levels", "UPDATES=1-2-3-4\r\n", 0, {1, 2, 3}, 1},
        {"empty file", "", 0, {0, 0, 0}, 1},
        {"binary file", std::string("\0\xFF\r\x01SERVERPORT=9\0\r\n", 17), 9, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        dir.Write("Config.qvo", c.text);
        Result<bool> existed = LoadConfig(settings);
        ASSERT_TRUE(existed.ok()) << c.name;
        EXPECT_TRUE(*existed) << c.name;
        EXPECT_EQ(settings.serverPort, c.port) << c.name;
        EXPECT_EQ(settings.updateLevels, c.levels) << c.name;
        EXPECT_EQ(CurrentLanguage, c.language) << c.name;
        EXPECT_EQ(dir.Read("Config.qvo"), c.text) << c.name; // reading changes nothing
    }
}

TEST_F(ConfigTest, ReadsTheRequestTimeLimit) {
    struct Case {
        const char* text;
        int32_t seconds;
    };
    // A missing or empty value gives the default of 30 seconds, whereas a value that is there but
    // holds no positive number gives 0. Leading blanks and trailing text are passed over, and 90.4
    // becomes 90.
    const Case cases[] = {
        {"NAME1=X\r\n", 30},           {"REQUESTTIMEOUT=\r\n", 30},
        {"REQUESTTIMEOUT=5\r\n", 5},   {"requesttimeout= 90.4 s\r\n", 90},
        {"REQUESTTIMEOUT=0\r\n", 0},   {"REQUESTTIMEOUT=-3\r\n", 0},
        {"REQUESTTIMEOUT=abc\r\n", 0},
    };
    for (const Case& c : cases) {
        settings.requestTimeout = 1234;
        dir.Write("Config.qvo", c.text);
        ASSERT_TRUE(LoadConfig(settings).ok()) << c.text;
        EXPECT_EQ(settings.requestTimeout, c.seconds) << c.text;
    }
    // Past the 32-bit maximum of 2147483647 the load fails as a whole; the value is neither
    // wrapped nor clamped.
    dir.Write("Config.qvo", "REQUESTTIMEOUT=3000000000\r\n");
    EXPECT_FALSE(LoadConfig(settings).ok());
}

TEST_F(ConfigTest, ReadsTheFacilitysNameAndAddressApartFromTheMakersLines) {
    struct Case {
        std::string text, name, address;
    };
    // The NAME1 and ADDRESS lines of kNewFile must not be taken for the facility's. In the third
    // row FACILITYADDRESS comes first, so the search for FACILITY must not stop at the longer key.
    // Blanks around a value are trimmed, markup is kept as typed, and 500 characters are cut to
    // the longest length allowed for each field.
    const Case cases[] = {
        {kNewFile, "Linden House", ""},
        {kNewFile + "FACILITY=\r\nFACILITYADDRESS=  \r\n", "Linden House", ""},
        {"FACILITYADDRESS=Am See 3\r\nFACILITY= Haus am See \r\n" + kNewFile, "Haus am See",
         "Am See 3"},
        {"facility=<b>X</b> & Co\r\n", "<b>X</b> & Co", ""},
        {"FACILITY=" + std::string(500, 'n') + "\r\nFACILITYADDRESS=" + std::string(500, 'a') +
             "\r\n",
         std::string(kLongestFacilityName, 'n'), std::string(kLongestFacilityAddress, 'a')},
    };
    for (const Case& c : cases) {
        settings.facilityName = settings.facilityAddress = "stale";
        dir.Write("Config.qvo", c.text);
        ASSERT_TRUE(LoadConfig(settings).ok()) << c.text;
        EXPECT_EQ(settings.facilityName, c.name) << c.text;
        EXPECT_EQ(settings.facilityAddress, c.address) << c.text;
    }
}

TEST_F(ConfigTest, HttpHeadersIsOnlyOnForANumberOtherThanZero) {
    struct Case {
        const char* text;
        bool on;
    };
    // The value is made whole before it is compared with zero, so 0.4 is off, and yes reads as 0.
    // 1e99 is on although no integer type holds it: this key has no overflow failure, unlike
    // UPDATES.
    const Case cases[] = {
        {"SERVERPORT=80\r\n", false},
        {"HTTPHEADERS=0\r\n", false},
        {"HTTPHEADERS=\r\n", false},
        {"HTTPHEADERS=yes\r\n", false},
        {"HTTPHEADERS=0.4\r\n", false},
        {"HTTPHEADERS=1\r\n", true},
        {"httpheaders= 1 (framed replies)\r\n", true},
        {"HTTPHEADERS=1", true},
        {"HTTPHEADERS=2\r\n", true},
        {"HTTPHEADERS=1e99\r\n", true},
    };
    for (const Case& c : cases) {
        dir.Write("Config.qvo", c.text);
        ASSERT_TRUE(LoadConfig(settings).ok()) << c.text;
        EXPECT_EQ(settings.httpHeaders, c.on) << c.text;
    }
}

TEST_F(ConfigTest, BothTlsKeysMakeThePortSpeakTlsWithFramingAndOneAloneEndsStartUp) {
    ASSERT_TRUE(testing::MakeTestCertificate(dir / "cert.pem", dir / "key.pem"));
    struct Case {
        const char* text;
        bool tls;
        const char* refusal; // empty: start-up goes on
    };
    // With both keys the framing is switched on even against HTTPHEADERS=0. One key alone is
    // refused by naming the other, and a missing file is refused by its name.
    const Case cases[] = {
        {"HTTPHEADERS=0\r\n", false, ""},
        {"HTTPHEADERS=0\r\nTLSCERT=cert.pem\r\nTLSKEY=key.pem\r\n", true, ""},
        {"TLSCERT=cert.pem\r\n", false, "TLSCERT= in Config.qvo needs TLSKEY="},
        {"TLSKEY=key.pem\r\n", false, "TLSKEY= in Config.qvo needs TLSCERT="},
        {"TLSCERT=cert.pem\r\nTLSKEY=missing.pem\r\n", false, "missing.pem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dir.Write("Config.qvo", c.text);
        // Certificate settings from the second row must not help a later row that gives only one
        // key.
        settings = {};
        Result<bool> loaded = LoadConfig(settings);
        if (*c.refusal != '\0') {
            ASSERT_FALSE(loaded.ok());
            EXPECT_NE(loaded.failure().description.find(c.refusal), std::string::npos)
                << loaded.failure().description;
            continue;
        }
        ASSERT_TRUE(loaded.ok()) << loaded.failure().description;
        EXPECT_EQ(settings.ServesTls(), c.tls);
        EXPECT_EQ(settings.httpHeaders, c.tls) << "every request over TLS is framed";
    }
}

TEST_F(ConfigTest, ReadsOnlyTheFirst32000Characters) {
    // 31987 filler characters and the 13 of SERVERPORT=81 make exactly 32000, so the port is still
    // read whole. With 32000 fillers below, the key lies just past the limit and the port is 0.
    dir.Write("Config.qvo", std::string(31987, '#') + "SERVERPORT=81\r\n");
    ASSERT_TRUE(LoadConfig(settings).ok());
    EXPECT_EQ(settings.serverPort, 81); // cut before its CR LF, which reading adds again
    dir.Write("Config.qvo", std::string(32000, '#') + "SERVERPORT=81\r\n");
    ASSERT_TRUE(LoadConfig(settings).ok());
    EXPECT_EQ(settings.serverPort, 0);
}

TEST_F(ConfigTest, ALevelBeyond16BitsEndsStartUp) {
    dir.Write("Config.qvo", "UPDATES=40000\r\n");
    Result<bool> r = LoadConfig(settings);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure().description, "Overflow");
}

TEST_F(ConfigTest, AFileThatCannotBeCreatedEndsStartUp) {
    InstallFolder = dir.path() + "/no/such/folder/";
    Result<bool> r = LoadConfig(settings);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure().number, 76);
}

TEST_F(ConfigTest, WarnsAboutAnXmlFileAndGoesOn) {
    dir.Write("Config.qvo", kNewFile);
    dir.Write("config.qvo.XML", "<x/>");
    ASSERT_TRUE(LoadConfig(settings).ok());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "This QVO version does not support XML files.\r\nFor more information "
                           "go to   http://www.mirenvale.example/pelmora");
}

TEST_F(ConfigTest, SavingChangesExactlyOneLine) {
    struct Case {
        const char* name;
        std::string before;
        const char* key;
        const char* value;
        std::string after;
    };
    // SERVERPORT is replaced in place and written in capitals. A missing LANGUAGE1 goes in front
    // of NAME1, or at the end when there is no NAME1. A last line without CR LF is completed
    // first, which is why the empty file gets a blank line ahead of its new one. DELAY is not
    // saved, yet the call still returns true and completes the last line.
    const Case cases[] = {
        {"port in a new file", kNewFile, "SERVERPORT", "81",
         std::string(kNewFile).replace(kNewFile.find("SERVERPORT=80"), 13, "SERVERPORT=81")},
        {"key in lower case", "serverport=80\r\n", "serverport", "82", "SERVERPORT=82\r\n"},
        {"before NAME1", "IMPLEMENTATION=Charting\r\nNAME1=MIRENVALE\r\n", "LANGUAGE1", "de-DE",
         "IMPLEMENTATION=Charting\r\nLANGUAGE1=de-DE\r\nNAME1=MIRENVALE\r\n"},
        {"appended", "A=1\r\nB=2", "LANGUAGE1", "fr-CA", "A=1\r\nB=2\r\nLANGUAGE1=fr-CA\r\n"},
        {"empty file", "", "SERVERPORT", "81", "\r\nSERVERPORT=81\r\n"},
        {"other keys change nothing", "A=1", "DELAY", "5", "A=1\r\n"},
    };
    for (const Case& c : cases) {
        dir.Write("Config.qvo", c.before);
        EXPECT_TRUE(SaveConfigValue(c.key, c.value)) << c.name;
        EXPECT_EQ(dir.Read("Config.qvo"), c.after) << c.name;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConfigTest, SavingRefusesMissingAndOversizedFiles) {
    // No file exists yet: unlike loading, saving must not create one.
    EXPECT_FALSE(SaveConfigValue("SERVERPORT", "81"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Unable to locate this file: " + dir.path() + "/Config.qvo");
    EXPECT_FALSE(std::filesystem::exists(dir / "Config.qvo"));

    // The first line has 15 characters, so the filler brings the file to 32001, one above the
    // limit.
    const std::string big = "SERVERPORT=80\r\n" + std::string(32001 - 15, '#');
    dir.Write("Config.qvo", big);
    EXPECT_FALSE(SaveConfigValue("SERVERPORT", "81"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "The Config.qvo file is too large");
    EXPECT_EQ(dir.Read("Config.qvo"), big);
}

TEST_F(ConfigTest, ARefusedSpliceWritesNothing) {
    // 32000 bytes are allowed, but text plus the new line reaches 32760 only with a longer
    // value: the splice refuses and the file stays as it was, silently.
    const std::string text = "SERVERPORT=80\r\n" + std::string(32000 - 15, '#');
    dir.Write("Config.qvo", text);
    // The value grows from 2 to 800 characters, so the result would be 32000 + 798 = 32798, above
    // 32760.
    EXPECT_FALSE(SaveConfigValue("SERVERPORT", std::string(800, '9')));
    EXPECT_EQ(dir.Read("Config.qvo"), text);
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace pelmora
