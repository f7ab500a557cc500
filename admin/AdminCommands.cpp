/*
 * Carries out one pelmora-admin command on an install folder and returns its exit status. Run
 * turns the arguments into a Command, reads Config.qvo, picks the journal store it names and hands
 * both to the function for that verb. Account and codes commands work on a store that Run has
 * opened, while backup and restore get it unopened, work on the journal's file and open it only to
 * write their audit row. Changes to accounts, codes or the journal are followed by an audit row,
 * and a failure to write that row is reported even though the change stands. Text from the command
 * line is converted to Windows-1252 with numeric references where it is stored as a name, and
 * ForTerminal turns such text back into printable UTF-8.
 */
#include "AdminCommands.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "admin/CodesCsv.h"
#include "admin/PasswordInput.h"
#include "admin/SelfSignedCertificate.h"
#include "common/Cp1252.h"
#include "common/LeadingNumber.h"
#include "common/Text.h"
#include "platform/FileSystem.h"
#include "server/common/Globals.h"
#include "server/config/ClientFilter.h"
#include "server/config/Config.h"
#include "server/journal/Journal.h"
#include "server/journal/JournalState.h"
#include "server/pages/Sessions.h"
#include "server/store/Accounts.h"
#include "server/store/FacilityStore.h"
#include "server/store/SqliteCopy.h"
#include "server/store/SqliteJournalStore.h"

namespace pelmora::admin {

// Run prints this to standard output for --help, and UsageError prints it to standard error below
// the problem. The verbs and options repeat what the Parse functions accept, and the two TLS keys
// what TlsSelfSigned writes, so a change in either place needs the other.
const std::string_view kUsage =
    "usage: pelmora-admin COMMAND, run in an install folder (the folder of its Config.qvo)\n"
    "  account add NAME --role nurse|admin [--nurse CODE] [--display \"Display Name\"]\n"
    "  account disable NAME\n"
    "  account enable NAME\n"
    "  account password NAME   sets a new password\n"
    "  account list\n"
    "  emergency NAME          a one-time sign-in link, for when no administrator can sign in\n"
    "  backup FILE             a copy of the journal, made while the server runs\n"
    "  restore FILE            the journal as FILE holds it, with the server stopped\n"
    "  tls self-signed         a certificate and key for a first try of https://, set in\n"
    "                          Config.qvo (TLSCERT=, TLSKEY=)\n"
    "  codes import FILE.csv   the facility's nurses, residents and services from a CSV file\n"
    "  codes export FILE.csv   the facility's rows as such a file\n"
    "  codes list\n"
    "  --help                  this text\n"
    "A password is read from standard input: on a terminal it is asked for twice and not\n"
    "shown, else the first line is taken. It has at least 8 characters.\n"
    "A codes file is UTF-8 with the header kind,code,label and, as needed, room, group, unit\n"
    "and retired; kind is nurse, resident or service, a resident's room is as the form shows\n"
    "it (214-1), retired a day (YYYY-MM-DD). Nothing is imported when a row is wrong.\n";

namespace {

using accounts::Account;
using journal::JournalStore;

// Where pelmora-admin's changes come from, in the audit trail's address column.
constexpr std::string_view kWorkstation = "workstation";
// The host OwnAddress falls back on when LISTEN= does not name one single address.
constexpr std::string_view kLoopback = "127.0.0.1";
// Used in printed links when SERVERPORT= is missing, empty or does not convert to a 32-bit number.
constexpr int32_t kDefaultPort = 80;
// Far more than a facility's staff, residents and services take.
constexpr size_t kLongestCodesFile = 4 * 1024 * 1024;

// What Parse can return. A new verb needs a branch in Parse or its helpers and a case in the
// switch of Run; verbs that must not have the journal opened first are dispatched before that
// switch.
enum class Verb {
    kAdd,
    kDisable,
    kEnable,
    kPassword,
    kList,
    kEmergency,
    kBackup,
    kRestore,
    kTlsSelfSigned,
    kCodesImport,
    kCodesExport,
    kCodesList
};

// What `tls self-signed` writes into the install folder.
constexpr std::string_view kSelfSignedCertificate = "pelmora-cert.pem";
constexpr std::string_view kSelfSignedKey = "pelmora-key.pem";
// Long enough for a first try that stays; a facility's own certificate replaces it.
constexpr int kSelfSignedDays = 825;

// A parsed command line, checked for form only. Whether an account exists or a file can be read is
// found out later by the verb's own function.
struct Command {
    Verb verb = Verb::kList;
    // Kept as typed. The account functions pass it through accounts::NormalName before they look
    // it up, while file names are used unchanged. It is also the FILE of codes import and codes
    // export.
    std::string name{}; // the account, or the file of backup and restore
    std::string role{}, nurseCode{}, displayName{}; // account add only
};

// For a command line that cannot be understood. Run calls this before it looks at the install
// folder, so nothing has been read or changed when the usage text appears.
int UsageError(Console& console, std::string_view problem) {
    console.err << "pelmora-admin: " << problem << "\n" << kUsage;
    return kUsageError;
}

// For a well-formed command that could not be carried out in full. The reason may quote file
// names, account names or system errors, so it goes through ForTerminal, which turns control
// characters into "?" and keeps the message on one line.
int Refused(Console& console, std::string_view why) {
    console.err << "pelmora-admin: " << ForTerminal(why) << "\n";
    return kRefused;
}

int Refused(Console& console, const Failure& failure) {
    return Refused(console, failure.description);
}

// Two dashes make an option. A single dash does not, so "-x" is read as a NAME or FILE, and a file
// whose name begins with two dashes has to be given as "./--name".
bool IsOption(std::string_view arg) {
    return arg.starts_with("--");
}

// account add NAME --role R [--nurse CODE] [--display TEXT], the options in any order and
// as "--role R" or "--role=R".
Result<Command> ParseAdd(const std::vector<std::string>& args) {
    Command command{.verb = Verb::kAdd};
    bool named = false, roleGiven = false;
    // Option names seen so far, without their values, so that "--role=nurse --role admin" is
    // refused as a repeat although the two are written differently.
    std::vector<std::string> given;
    // Starts at 2 because args[0] and args[1] are "account" and "add".
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!IsOption(arg)) {
            if (named) return Failure{0, "account add takes one NAME; \"" + arg + "\" is another"};
            command.name = arg;
            named = true;
            continue;
        }
        // Only the first "=" separates: "--display=A=B" gives the option "--display" and the value
        // "A=B". Without one, equals is npos and substr returns the whole argument.
        const size_t equals = arg.find('=');
        const std::string option = arg.substr(0, equals);
        // Points at the field of command that the value goes into, so the code that takes the
        // value is the same for the three options. Null marks an unknown option.
        std::string* value = option == "--role"      ? &command.role
                             : option == "--nurse"   ? &command.nurseCode
                             : option == "--display" ? &command.displayName
                                                     : nullptr;
        if (!value) return Failure{0, "account add has no option " + option};
        if (std::ranges::find(given, option) != given.end())
            return Failure{0, option + " is given twice"};
        given.push_back(option);
        // With "=" the value may be empty, and "--nurse=" then means the same as no nurse code.
        // Otherwise the next argument is the value as it stands, and ++i steps over it so that the
        // loop does not take it for the NAME.
        if (equals != std::string::npos)
            *value = arg.substr(equals + 1);
        else if (i + 1 < args.size())
            *value = args[++i];
        else
            return Failure{0, option + " needs a value"};
        roleGiven = roleGiven || option == "--role";
    }
    // Checked after the loop because the NAME and the options may come in any order.
    if (!named) return Failure{0, "account add needs the NAME of the account"};
    if (!roleGiven) return Failure{0, "account add needs --role nurse or --role admin"};
    // Normalised before the check, so CheckRole and the account that Add stores see the same
    // spelling.
    command.role = accounts::NormalName(command.role);
    if (Status role = accounts::CheckRole(command.role); !role)
        return Failure{0, "--role: " + role.failure().description};
    command.nurseCode = Trim(command.nurseCode);
    // The display name is free text in the terminal's UTF-8, so it is converted here to the form
    // in which ForTerminal later expects it.
    command.displayName = FromCommandLine(command.displayName);
    return command;
}

// A command that takes one NAME and nothing else.
Result<Command> ParseNamed(Verb verb, const std::vector<std::string>& args, size_t at,
                           std::string_view what) {
    // `at` is the index of the NAME: 1 for "emergency NAME", 2 for "account disable NAME". The
    // tests run from too few arguments to too many, so args[at] and args[at + 1] are read only
    // where they exist.
    if (args.size() <= at) return Failure{0, std::string(what) + " needs the NAME of the account"};
    if (IsOption(args[at])) return Failure{0, std::string(what) + " has no option " + args[at]};
    if (args.size() > at + 1)
        return Failure{0,
                       std::string(what) + " takes one NAME; \"" + args[at + 1] + "\" is another"};
    return Command{.verb = verb, .name = args[at]};
}

// codes import FILE, codes export FILE, codes list.
Result<Command> ParseCodes(const std::vector<std::string>& args) {
    // Parse has matched args[0] as "codes"; the size is tested before args[1] is read.
    if (args.size() < 2) return Failure{0, "codes needs import, export or list"};
    if (args[1] == "list") {
        if (args.size() > 2) return Failure{0, "codes list takes nothing more"};
        return Command{.verb = Verb::kCodesList};
    }
    for (const auto& [word, verb] :
         {std::pair{"import", Verb::kCodesImport}, {"export", Verb::kCodesExport}})
        if (args[1] == word) {
            // Exactly one FILE. An argument with two leading dashes is refused, so a mistyped
            // option does not end up as a file name.
            if (args.size() != 3 || args[2].empty() || IsOption(args[2]))
                return Failure{0, "codes " + std::string(word) + " takes one FILE"};
            return Command{.verb = verb, .name = args[2]};
        }
    return Failure{0, "there is no command \"codes " + args[1] + "\""};
}

// Turns the arguments into a Command without touching a file. Each failure is a sentence that Run
// hands to UsageError. The emptiness test comes first because the lines below read args[0]
// unchecked.
Result<Command> Parse(const std::vector<std::string>& args) {
    if (args.empty()) return Failure{0, "no command given"};
    if (args[0] == "emergency") return ParseNamed(Verb::kEmergency, args, 1, "emergency");
    if (args[0] == "tls") {
        if (args.size() != 2 || args[1] != "self-signed")
            return Failure{0, "tls takes one word: self-signed"};
        return Command{.verb = Verb::kTlsSelfSigned};
    }
    for (const auto& [word, verb] :
         {std::pair{"backup", Verb::kBackup}, {"restore", Verb::kRestore}})
        if (args[0] == word) {
            // The same rule as for codes import and export: one FILE that is neither empty nor an
            // option.
            if (args.size() != 2 || args[1].empty() || IsOption(args[1]))
                return Failure{0, std::string(word) + " takes one FILE"};
            return Command{.verb = verb, .name = args[1]};
        }
    if (args[0] == "codes") return ParseCodes(args);
    if (args[0] != "account") return Failure{0, "there is no command \"" + args[0] + "\""};
    if (args.size() < 2) return Failure{0, "account needs add, disable, enable, password or list"};
    // Safe to index, as the line above has made sure of two arguments; the words after it are
    // checked by the branch taken.
    const std::string& what = args[1];
    if (what == "add") return ParseAdd(args);
    if (what == "list") {
        if (args.size() > 2) return Failure{0, "account list takes nothing more"};
        return Command{.verb = Verb::kList};
    }
    // The account commands that take a NAME and nothing else. They differ only in their verb, so
    // ParseNamed handles them together.
    constexpr std::array<std::pair<std::string_view, Verb>, 3> kNamed = {
        {{"disable", Verb::kDisable}, {"enable", Verb::kEnable}, {"password", Verb::kPassword}}};
    for (const auto& [word, verb] : kNamed)
        if (what == word) return ParseNamed(verb, args, 2, "account " + what);
    return Failure{0, "there is no command \"account " + what + "\""};
}

// A number of Config.qvo read as the server reads it; `absent` when the line is missing or empty.
int32_t ConfigNumber(std::string_view key, const std::string& config, int32_t absent) {
    const std::string text = Trim(GetConfigValue(key, config));
    // Besides a missing line, a value that RoundToInt32 cannot turn into an int32_t also gives
    // `absent`, so callers get a number in every case.
    if (text.empty()) return absent;
    const Result<int32_t> number = RoundToInt32(LeadingNumber(text));
    return number ? *number : absent;
}

// As the server reads a switch: on for any value other than 0, off when the line is missing.
bool ConfigSwitch(std::string_view key, const std::string& config) {
    const std::string text = Trim(GetConfigValue(key, config));
    if (text.empty()) return false;
    const Result<int32_t> number = RoundToInt32(LeadingNumber(text));
    // A value that does not convert counts as on. Only an empty or missing value and one that
    // rounds to 0 are off, so this is not the same as ConfigNumber with a default of 0.
    return !number || *number != 0;
}

// Files that root makes in a user's install folder (the journal's write-ahead log, a new
// journal) could no longer be written by that user's server.
Status CheckOwner(const std::string& folder, const JournalStore& store) {
    // Another user than root, or a store that is not a SQLite file, has nothing to check. Below, a
    // folder that cannot be read with stat or that belongs to root itself is let through as well.
    if (::geteuid() != 0 || !dynamic_cast<const journal::SqliteJournalStore*>(&store)) return Ok{};
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || info.st_uid == 0) return Ok{};
    const passwd* owner = ::getpwuid(info.st_uid);
    // getpwuid returns null for a user id without an entry in the user database; the message then
    // shows the number, as in "user 1001".
    const std::string user = owner ? owner->pw_name : "user " + std::to_string(info.st_uid);
    return Failure{0, "run pelmora-admin as " + user +
                          ", who owns this install folder, not as root: files of the "
                          "journal made by root could no longer be written by the server"};
}

// The closing words of each audit detail written here. The system user's name is converted in the
// same way as a display name, so the trail holds one encoding.
std::string Actor(const Console& console) {
    return "with pelmora-admin by system user " + FromCommandLine(console.systemUser);
}

// The audit trail's row for a change made here. `emergency`: the detail says that this was
// emergency access, which an administrator reading the trail should look at.
Status Audit(JournalStore& store, const Console& console, const std::string& account,
             std::string_view action, const std::string& what, bool emergency = false) {
    // For a user ops, a new password reads "emergency: new password set with pelmora-admin by
    // system user ops". Without the flag the first word is left out and the rest stays the same.
    std::string detail = (emergency ? "emergency: " : "") + what + " " + Actor(console);
    return accounts::Audit(store, accounts::AuditEvent{.account = account,
                                                       .address = std::string(kWorkstation),
                                                       .action = std::string(action),
                                                       .detail = std::move(detail)});
}

// The exit status is that of a refusal although `done` has happened and is not undone. Callers
// must say in `done` what took effect, since repeating the command may then meet the changed
// state: a second "account add" finds the name taken.
int NotAudited(Console& console, const std::string& done, const Failure& failure) {
    return Refused(console,
                   done + ", but the audit trail could not be written: " + failure.description);
}

// The account of `name`, or the exit status of why there is none.
std::variant<Account, int> Existing(JournalStore& store, Console& console,
                                    const std::string& name) {
    // Two layers: the Result fails when the store cannot be read, the optional is empty when there
    // is no such account. In both cases the message has been printed here, so a caller that gets
    // the int returns it and prints nothing more.
    Result<std::optional<Account>> found = accounts::Find(store, name);
    if (!found) return Refused(console, found.failure());
    if (!*found) return Refused(console, "there is no account " + name);
    return std::move(**found);
}

// Checks the name, the nurse code and that the account does not exist before it asks for a
// password, so nobody types one for a command that would be refused anyway.
int Add(const Command& command, JournalStore& store, Console& console) {
    const std::string name = accounts::NormalName(command.name);
    for (const Status& valid :
         {accounts::CheckName(name), accounts::CheckNurseCode(command.nurseCode)})
        if (!valid) return Refused(console, valid.failure());
    Result<std::optional<Account>> found = accounts::Find(store, name);
    if (!found) return Refused(console, found.failure());
    if (*found) return Refused(console, "there is an account " + name + " already");
    Result<std::string> password = console.readPassword("the new account " + name);
    if (!password) return Refused(console, password.failure());
    const Status added = accounts::Add(store,
                                       Account{.name = name,
                                               .displayName = command.displayName,
                                               .role = command.role,
                                               .nurseCode = command.nurseCode},
                                       *password);
    // Cleared before the result is looked at, so the password is wiped from this string on success
    // and on failure alike.
    Wipe(*password);
    if (!added) return Refused(console, added.failure());
    // Shared by the audit row and the message, for example "role nurse, nurse 12", or "role admin"
    // without a nurse code. The password has no place in it.
    const std::string details =
        "role " + command.role +
        (command.nurseCode.empty() ? std::string() : ", nurse " + command.nurseCode);
    if (Status audited =
            Audit(store, console, name, accounts::action::kAccountAdd, "added (" + details + ")");
        !audited)
        return NotAudited(console, "the account " + name + " was added", audited.failure());
    console.out << "Account " << name << " added: " << details << ".\n";
    return kDone;
}

int SetDisabled(const Command& command, JournalStore& store, Console& console, bool disable) {
    std::variant<Account, int> existing =
        Existing(store, console, accounts::NormalName(command.name));
    if (const int* refused = std::get_if<int>(&existing)) return *refused;
    const Account& account = std::get<Account>(existing);
    // Active() equal to `disable` means there is something to do: an active account to disable or
    // a disabled one to enable. When they differ, the account is already as asked; that counts as
    // done and writes no audit row.
    if (account.Active() != disable) {
        console.out << "Account " << account.name << " is "
                    << (disable ? "disabled already (since " + account.disabled + ")."
                                : "enabled already.")
                    << "\n";
        return kDone;
    }
    // Uses the name as the store returned it, not as it was typed.
    if (Status set = accounts::SetDisabled(store, account.name, disable); !set)
        return Refused(console, set.failure());
    const std::string done = disable ? "disabled" : "enabled";
    if (Status audited = Audit(
            store, console, account.name,
            disable ? accounts::action::kAccountDisable : accounts::action::kAccountEnable, done);
        !audited)
        return NotAudited(console, "the account " + account.name + " was " + done,
                          audited.failure());
    console.out << "Account " << account.name << " " << done << ".\n";
    return kDone;
}

int SetPassword(const Command& command, JournalStore& store, Console& console) {
    std::variant<Account, int> existing =
        Existing(store, console, accounts::NormalName(command.name));
    if (const int* refused = std::get_if<int>(&existing)) return *refused;
    // A reference into `existing`, which therefore has to live until the end of the function.
    const std::string& name = std::get<Account>(existing).name;
    Result<std::string> password = console.readPassword("the account " + name);
    if (!password) return Refused(console, password.failure());
    const Status set = accounts::SetPassword(store, name, *password);
    // As in Add, wiped before the result is examined so that no return below leaves it in this
    // string.
    Wipe(*password);
    if (!set) return Refused(console, set.failure());
    // Done on the workstation, past every check of the server: emergency access.
    if (Status audited = Audit(store, console, name, accounts::action::kAccountPassword,
                               "new password set", true);
        !audited)
        return NotAudited(console, "the password of " + name + " was set", audited.failure());
    console.out << "New password set for " << name << ".\n";
    return kDone;
}

// How many code points a UTF-8 text shows.
size_t Width(std::string_view utf8) {
    // Counts the bytes that are not continuation bytes (10xxxxxx). "é" is C3 A9 in UTF-8: C3
    // counts, A9 does not, which gives 1, where size() would give 2 and shift the columns of
    // PrintTable.
    return static_cast<size_t>(std::ranges::count_if(
        utf8, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Columns as wide as their widest cell, an empty cell as "-".
template <size_t N>
void PrintTable(std::vector<std::array<std::string, N>>& rows, Console& console) {
    // Two passes: the first fills empty cells and finds each column's width, the second prints.
    // The header is an ordinary first row, so it takes part in the widths.
    std::array<size_t, N> widths{};
    for (auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i) {
            if (row[i].empty()) row[i] = "-";
            widths[i] = std::max(widths[i], Width(row[i]));
        }
    for (const auto& row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            // Pads to the widest cell plus two spaces. In a column whose widest cell has 10
            // characters, "Name" gets 10 - 4 + 2 = 8 spaces. The last column gets none, so lines
            // do not end in blanks.
            if (i + 1 < row.size()) line.append(widths[i] - Width(row[i]) + 2, ' ');
        }
        console.out << line << "\n";
    }
}

int List(JournalStore& store, Console& console) {
    Result<std::vector<Account>> listed = accounts::List(store);
    if (!listed) return Refused(console, listed.failure());
    if (listed->empty()) {
        console.out << "There are no accounts yet.\n";
        return kDone;
    }
    // Never the password hash: with it, passwords could be guessed away from the server.
    std::vector<std::array<std::string, 6>> rows = {
        {"Name", "Display name", "Role", "Nurse", "Created", "Disabled"}};
    // Cells are made printable before PrintTable measures them, so the widths are those of the
    // text that is shown.
    for (const Account& a : *listed)
        rows.push_back({ForTerminal(a.name), ForTerminal(a.displayName), ForTerminal(a.role),
                        ForTerminal(a.nurseCode), ForTerminal(a.created), ForTerminal(a.disabled)});
    PrintTable(rows, console);
    return kDone;
}

// Whole hours are given in hours, everything else in minutes rounded down: 1800 gives "30
// minutes", 3600 "one hour", 7200 "2 hours" and 5400 "90 minutes".
std::string Duration(int64_t seconds) {
    if (seconds % 3600 != 0) return std::to_string(seconds / 60) + " minutes";
    return seconds == 3600 ? "one hour" : std::to_string(seconds / 3600) + " hours";
}

// The address at which this workstation reaches its own server: loopback, unless the server
// listens on one address only (LISTEN=).
std::string OwnAddress(const std::string& config) {
    const std::string listen = Trim(GetConfigValue("LISTEN=", config));
    const std::optional<uint32_t> address = ParseAddress(listen);
    // An address of 0 is the IPv4 wildcard for all interfaces and cannot be put into a link, so it
    // gives loopback, as does a value that does not parse.
    return address && *address != 0 ? listen : std::string(kLoopback);
}

int Emergency(const Command& command, JournalStore& store, const std::string& config,
              Console& console) {
    const std::string name = accounts::NormalName(command.name);
    // The token exists in readable form only for this run: it is printed once below and then
    // wiped.
    Result<std::string> token =
        accounts::MakeSignInLink(store, name, static_cast<int64_t>(std::time(nullptr)));
    if (!token) return Refused(console, token.failure());
    // Without its row in the audit trail the link is not given; unknown, it expires unused.
    if (Status audited = Audit(store, console, name, accounts::action::kEmergencyLink,
                               "one-time sign-in link made", true);
        !audited)
        return Refused(console, "no link is given, as the audit trail could not be written: " +
                                    audited.failure().description);
    // Both lines must be filled in for https. With only one of them the link is printed as http.
    const bool tls = !Trim(GetConfigValue("TLSCERT=", config)).empty() &&
                     !Trim(GetConfigValue("TLSKEY=", config)).empty();
    // One value for the link and for the ALLOW= test further down, so the note speaks of the very
    // address printed.
    const std::string host = OwnAddress(config);
    console.out << "One-time sign-in link for " << name << ":\n"
                << (tls ? "https" : "http") << "://" << host << ":"
                << ConfigNumber("SERVERPORT=", config, kDefaultPort) << "/signin?link=" << *token
                << "\n"
                << "It works once, within " << Duration(accounts::kLinkSeconds)
                << ", and opens a session of " << Duration(sessions::kLongestEmergencySession)
                << ".\n";
    Wipe(*token);
    // Over TLS every request is framed, whatever HTTPHEADERS= says.
    if (!ConfigSwitch("SIGNIN=", config) || !(tls || ConfigSwitch("HTTPHEADERS=", config)))
        console.err << "pelmora-admin: note: sign-in is off in Config.qvo (it needs SIGNIN=1 and "
                       "HTTPHEADERS=1), so the server does not take the link yet\n";
    // An ALLOW= that cannot be parsed gives no note here; the link has already been printed, and
    // these lines are only advice.
    Result<ClientFilter> allowed = ClientFilter::Parse(GetConfigValue("ALLOW=", config));
    if (allowed && !allowed->Allows(host))
        console.err << "pelmora-admin: note: ALLOW= of Config.qvo does not let in " << host
                    << ", so the link works only from an address it lets in\n";
    return kDone;
}

// The journal file of a store of this folder; none for a shared PostgreSQL database.
const std::string* JournalFile(const JournalStore& store) {
    // The cast tells the kinds of store apart. Backup and Restore work on a file, and take null as
    // the sign to refuse and point to the database's own tools.
    const auto* file = dynamic_cast<const journal::SqliteJournalStore*>(&store);
    return file ? &file->Path() : nullptr;
}

// `verb` completes the sentence "which pelmora-admin does not ...", so it has to be a bare verb
// such as "copy".
int SharedJournalRefused(Console& console, std::string_view verb) {
    return Refused(console, "the journal is a shared PostgreSQL database, which pelmora-admin does "
                            "not " +
                                std::string(verb) +
                                ": use pg_dump and pg_restore (README, "
                                "\"Backup and restore\")");
}

std::string Entries(int64_t count) {
    return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

// Copies first and opens the store last, only for the audit row. The row is therefore in the
// journal but not in the backup it tells of.
int Backup(const Command& command, JournalStore& store, Console& console) {
    const std::string* journal = JournalFile(store);
    if (!journal) return SharedJournalRefused(console, "copy");
    if (Status copied = journal::CopyJournalFile(*journal, command.name); !copied)
        return Refused(console, "no backup was made: " + copied.failure().description);
    // Reads the finished copy back, which proves that it can be read as a journal and supplies the
    // number of entries for the message. If this fails, the file is left where it is and the
    // message names it.
    Result<journal::JournalFileFacts> facts = journal::ReadJournalFile(command.name);
    if (!facts)
        return Refused(console, "the backup " + command.name +
                                    " was made but does not read back as a journal: " +
                                    facts.failure().description);
    if (Status open = store.Open(); !open)
        return NotAudited(console, "the backup " + command.name + " was made", open.failure());
    if (Status audited = Audit(store, console, "", accounts::action::kJournalBackup,
                               "backup made (" + Entries(facts->entries) + ")");
        !audited)
        return NotAudited(console, "the backup " + command.name + " was made", audited.failure());
    console.out << "Backup made: " << command.name << ", " << Entries(facts->entries) << ".\n";
    return kDone;
}

// Where the journal a restore replaces is kept: beside it, named by the time of the restore.
std::string KeptJournal(const std::string& journal) {
    const size_t dot = journal.rfind('.');
    const size_t slash = journal.rfind('/');
    // A dot counts as the start of a suffix only within the last path component. "data/journal.db"
    // becomes "data/journal-before-restore-STAMP.db", whereas in "data.v2/journal" the dot lies
    // before the slash, so the whole path is kept and ".db" is added at the end.
    const bool suffix = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stamp = LocalTimeText(std::time(nullptr), "%Y%m%d-%H%M%S");
    return (suffix ? journal.substr(0, dot) : journal) + "-before-restore-" + stamp +
           (suffix ? journal.substr(dot) : std::string(".db"));
}

// The steps go from harmless to final: check FILE, check that nobody has the journal open, keep a
// copy of the present journal, and only then replace it. A failure before the replacement leaves
// the journal as it was.
int Restore(const Command& command, JournalStore& store, Console& console) {
    const std::string* journal = JournalFile(store);
    if (!journal) return SharedJournalRefused(console, "restore");
    Result<journal::JournalFileFacts> facts = journal::ReadJournalFile(command.name);
    if (!facts)
        return Refused(console, "nothing was restored: " + command.name +
                                    " is not a sound journal: " + facts.failure().description);
    // Only a newer schema is refused; a journal with the same or an older version goes on.
    if (facts->schemaVersion > journal::kJournalSchemaVersion)
        return Refused(console, "nothing was restored: " + command.name +
                                    " was written by a newer version of the server");
    // The running server would go on with the journal it has open and write past the restore.
    if (journal::InUseByAnotherProcess(*journal))
        return Refused(console, "nothing was restored: the journal is open in another program, "
                                "most likely the server; stop the server first");
    // Stays empty when there was no journal or an empty one, as there is nothing to keep. The
    // messages below use that to decide whether to name a kept file.
    std::string kept;
    if (struct stat info{}; ::stat(journal->c_str(), &info) == 0 && info.st_size > 0) {
        kept = KeptJournal(*journal);
        if (Status copied = journal::CopyJournalFile(*journal, kept); !copied)
            return Refused(console,
                           "nothing was restored, as the journal it would replace could not be "
                           "kept: " +
                               copied.failure().description);
    }
    // If this fails, the kept copy is the way back, so the message gives its name.
    if (Status replaced = journal::ReplaceJournalFile(command.name, *journal); !replaced)
        return Refused(console, "the restore failed: " + replaced.failure().description +
                                    (kept.empty() ? std::string()
                                                  : "; the journal before it is kept as " + kept));
    const std::string done = "restored from " + command.name + " (" + Entries(facts->entries) +
                             ")" +
                             (kept.empty() ? "" : "; the journal before it is kept as " + kept);
    // Opened only now, so the audit row goes into the restored journal, which from here on is the
    // one in use.
    if (Status open = store.Open(); !open)
        return NotAudited(console, "the journal was " + done, open.failure());
    if (Status audited = Audit(store, console, "", accounts::action::kJournalRestore, done);
        !audited)
        return NotAudited(console, "the journal was " + done, audited.failure());
    console.out << "Journal " << done << ".\n";
    return kDone;
}

std::string Listed(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

int TlsSelfSigned(const std::string& folder, const std::string& config, Console& console) {
    // The names are joined without a separator, so `folder` has to end in a slash. Run joins the
    // name of Config.qvo in the same way.
    const std::string certificate = folder + std::string(kSelfSignedCertificate);
    const std::string key = folder + std::string(kSelfSignedKey);
    // Both files are tested before anything is written. Finding just one of them is enough to
    // refuse, so a new certificate is not paired with an old key.
    for (const std::string& file : {certificate, key})
        if (fs::FileExists(file))
            return Refused(console, file + " already exists: a key is never overwritten; remove "
                                           "both files first to make new ones");
    const CertificateNames names = ThisMachine();
    Result<std::string> fingerprint = WriteSelfSigned(certificate, key, names, kSelfSignedDays);
    if (!fingerprint) return Refused(console, fingerprint.failure());
    // The two settings are put into one text and written in one go. The values are bare file names
    // without the folder, and `config` itself stays unchanged.
    const std::string updated =
        WithConfigLine(WithConfigLine(config, "TLSCERT=", std::string(kSelfSignedCertificate)),
                       "TLSKEY=", std::string(kSelfSignedKey));
    // Written after the certificate and key exist, so Config.qvo does not name files that could
    // not be made. If this write fails, the two files remain and have to be removed before another
    // attempt.
    if (Status written = fs::WriteTextFile(folder + std::string(kConfigFileName), updated);
        !written)
        return Refused(console, "the certificate is made, but Config.qvo cannot be written: " +
                                    written.failure().description);
    console.out << "Certificate " << certificate << " (self-signed, for " << kSelfSignedDays
                << " days)\n"
                << "  names: " << Listed(names.hosts) << "\n"
                << "  addresses: " << Listed(names.addresses) << "\n"
                << "  SHA-256 fingerprint: " << *fingerprint << "\n"
                << "Key " << key << " (readable by its owner alone)\n"
                << "Config.qvo now has TLSCERT=" << kSelfSignedCertificate
                << " and TLSKEY=" << kSelfSignedKey << ": once the server is started again, it "
                << "serves https://" << names.hosts[0] << ":"
                << ConfigNumber("SERVERPORT=", config, kDefaultPort) << "/ and nothing else.\n"
                << "Browsers warn about a self-signed certificate until it is trusted; compare "
                   "its fingerprint with the one above before going on.\n";
    return kDone;
}

std::string LocalNow() {
    return LocalTimeText(std::time(nullptr));
}

// What the audit trail says of a row: its kind and code, and what it now reads as.
std::string RowDetail(const FacilityCode& row) {
    std::string detail =
        std::string(KindName(row.kind)) + " " + row.code + " \"" + row.label + "\"";
    // Empty fields are left out, so a row with only kind, code and label gives a short detail.
    if (!row.room.empty()) detail += ", room " + row.room;
    if (!row.group.empty()) detail += ", group " + row.group;
    if (!row.unit.empty()) detail += ", unit " + row.unit;
    if (!row.retired.empty()) detail += ", retired " + row.retired;
    return detail;
}

int ImportCodes(const Command& command, JournalStore& store, Console& console) {
    // The size limit keeps a wrong FILE, such as a disk image, from being read into memory whole.
    Result<std::string> text = fs::ReadTextFile(command.name, kLongestCodesFile);
    if (!text)
        return Refused(console, "nothing was imported: " + command.name +
                                    " cannot be read: " + text.failure().description);
    Result<std::vector<FacilityCode>> rows = ReadCodesCsv(*text);
    if (!rows) return Refused(console, "nothing was imported: " + rows.failure().description);
    // The rows are handed over together, after ReadCodesCsv has accepted the file. Save reports
    // for each row whether it was added, changed or the same, which the counts and audit rows
    // below rely on.
    Result<std::vector<facility::Saved>> saved = facility::Save(store, *rows, LocalNow());
    if (!saved) return Refused(console, "nothing was imported: " + saved.failure().description);
    int added = 0, changed = 0, same = 0;
    for (const facility::Saved& s : *saved) {
        // Rows that were already as in the file get no audit row, so importing the same file again
        // adds nothing to the trail.
        if (s.change == facility::Change::kSame) {
            ++same;
            continue;
        }
        const bool isNew = s.change == facility::Change::kAdded;
        ++(isNew ? added : changed);
        if (Status audited =
                Audit(store, console, "", accounts::action::kCodesChange,
                      RowDetail(s.row) + (isNew ? " added" : " changed") + " from " + command.name);
            !audited)
            return NotAudited(console, "the codes were imported", audited.failure());
    }
    console.out << "Imported from " << command.name << ": " << added << " added, " << changed
                << " changed, " << same << " as they were.\n";
    return kDone;
}

int ExportCodes(const Command& command, JournalStore& store, Console& console) {
    // Read before the file is created, so a failing store leaves no empty file behind.
    Result<FacilityCodes> codes = facility::Read(store);
    if (!codes) return Refused(console, codes.failure());
    // Residents' names: readable by the owner alone, and never over another file.
    const int fd = ::open(command.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return Refused(console,
                       "nothing was exported: " + command.name + ": " + std::strerror(errno));
    const std::string csv = WriteCodesCsv(codes->rows);
    size_t sent = 0;
    // write may take fewer bytes than offered, so the loop continues from `sent`. A call
    // interrupted by a signal before it wrote anything is repeated; any other failure ends the
    // loop with `sent` short of the size.
    while (sent < csv.size()) {
        const ssize_t n = ::write(fd, csv.data() + sent, csv.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    // fsync makes the system report errors that appear only when the data reaches the disk, such
    // as a late I/O error. It is skipped when the text was not written in full.
    const bool whole = sent == csv.size() && ::fsync(fd) == 0;
    // Called whether or not the writing succeeded, so the descriptor is released; its result
    // counts too, as some file systems report a failed write only here.
    const int closed = ::close(fd);
    if (!whole || closed != 0) {
        // Copied before unlink, which may set errno itself. The incomplete file is then removed so
        // that it cannot be taken for a full export.
        const std::string why = std::strerror(errno);
        ::unlink(command.name.c_str());
        return Refused(console, "nothing was exported: " + command.name + ": " + why);
    }
    console.out << "Exported " << codes->rows.size() << " rows to " << command.name << ".\n";
    return kDone;
}

int ListCodes(JournalStore& store, Console& console) {
    Result<FacilityCodes> codes = facility::Read(store);
    if (!codes) return Refused(console, codes.failure());
    // No rows is a normal state, not an error, so it is explained instead of printing a table with
    // only a header.
    if (codes->rows.empty()) {
        console.out << "The facility has no codes of its own; the built-in tables apply.\n";
        return kDone;
    }
    std::vector<std::array<std::string, 7>> rows = {
        {"Kind", "Code", "Label", "Room", "Group", "Unit", "Retired"}};
    for (const FacilityCode& c : codes->rows)
        rows.push_back({std::string(KindName(c.kind)), ForTerminal(c.code), ForTerminal(c.label),
                        ForTerminal(c.room), ForTerminal(c.group), ForTerminal(c.unit),
                        ForTerminal(c.retired)});
    PrintTable(rows, console);
    return kDone;
}

} // namespace

// The entry point. The order matters: help needs no install folder, parsing comes before any file
// is read, tls self-signed needs only Config.qvo, and the remaining verbs need a store.
int Run(const std::vector<std::string>& args, const std::string& folder, Console& console) {
    // --help wins wherever it stands, even behind a complete command, so nothing is carried out.
    // "-h" and "help" count only as the first word, since later they could be a NAME or FILE.
    if (std::ranges::find(args, "--help") != args.end() ||
        (!args.empty() && (args[0] == "-h" || args[0] == "help"))) {
        console.out << kUsage;
        return kDone;
    }
    Result<Command> command = Parse(args);
    if (!command) return UsageError(console, command.failure().description);

    // A global shared with the server's code, set before Config.qvo is read and the store is
    // chosen so that code looking the folder up from here on finds it.
    InstallFolder = folder;
    const std::string configPath = folder + std::string(kConfigFileName);
    // Tested apart from reading, so that running in the wrong folder gets advice and the usage
    // status, while a file that exists but cannot be read is a refusal.
    if (!fs::FileExists(configPath)) {
        console.err << "pelmora-admin: there is no " << kConfigFileName << " in " << folder
                    << ": run pelmora-admin in the server's install folder\n";
        return kUsageError;
    }
    Result<std::string> config = fs::ReadTextFile(configPath, kConfigSizeLimit);
    if (!config)
        return Refused(console, "Config.qvo cannot be read: " + config.failure().description);
    // Before the store is chosen, so a certificate can be made in a folder that keeps no journal.
    if (command->verb == Verb::kTlsSelfSigned) return TlsSelfSigned(folder, *config, console);
    std::unique_ptr<JournalStore> store = journal::StoreFor(GetConfigValue("JOURNAL=", *config));
    if (!store)
        return Refused(console, "this install folder keeps no journal, so it has no accounts");
    // Ahead of each verb that uses the journal, because merely opening a SQLite journal as root
    // could leave files that the server's user cannot write.
    if (Status owner = CheckOwner(folder, *store); !owner) return Refused(console, owner.failure());
    // Before the journal is opened: a restore replaces it, and neither may make a new one.
    if (command->verb == Verb::kBackup) return Backup(*command, *store, console);
    if (command->verb == Verb::kRestore) return Restore(*command, *store, console);
    // From here on the functions may rely on an open store and do not open it themselves.
    if (Status open = store->Open(); !open)
        return Refused(console, "the journal " + store->Name() +
                                    " cannot be opened: " + open.failure().description);

    // Lists every verb and has no default, so a compiler that warns about unhandled enum values
    // points here when one is added.
    switch (command->verb) {
    case Verb::kAdd:
        return Add(*command, *store, console);
    case Verb::kDisable:
        return SetDisabled(*command, *store, console, true);
    case Verb::kEnable:
        return SetDisabled(*command, *store, console, false);
    case Verb::kPassword:
        return SetPassword(*command, *store, console);
    case Verb::kList:
        return List(*store, console);
    case Verb::kEmergency:
        return Emergency(*command, *store, *config, console);
    case Verb::kCodesImport:
        return ImportCodes(*command, *store, console);
    case Verb::kCodesExport:
        return ExportCodes(*command, *store, console);
    case Verb::kCodesList:
        return ListCodes(*store, console);
    // These have returned above; the cases are here only to complete the list.
    case Verb::kBackup:
    case Verb::kRestore:
    case Verb::kTlsSelfSigned:
        break;
    }
    return kUsageError;
}

// Decodes UTF-8 strictly and encodes it as Windows-1252, with "&#N;" for characters that set
// lacks. For "é", C3 A9, the length is 2, C3 & 1F is 3, and 3 << 6 | 29 (hex) gives E9, one byte.
// "Ж", D0 96, decodes to 1046 and becomes "&#1046;".
std::string FromCommandLine(std::string_view utf8) {
    static constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The high bits of the lead byte give the length. 0 stands for a byte that cannot begin a
        // character, such as a stray continuation byte.
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x06 ? 2
                              : (lead >> 4) == 0x0E ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        // Keeps the payload bits of the lead byte: the mask is 1F for two bytes, 0F for three and
        // 07 for four. With length 0 the value is not used, as `whole` is false.
        char32_t c = length <= 1 ? lead : lead & (0x7Fu >> length);
        // The bound is tested before the loop reads ahead, so a character cut off at the end of
        // the text is marked and not read past the end.
        bool whole = length != 0 && i + length <= utf8.size();
        for (size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            whole = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3Fu);
        }
        if (!whole || c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += '?'; // as the server's own conversion marks what is no UTF-8
            ++i;
            continue;
        }
        i += length;
        const char byte = UnicodeToCp1252(c);
        // UnicodeToCp1252 answers "?" for what it cannot map, so a "?" counts as a real one only
        // if the input was a question mark.
        if (byte != '?' || c == U'?')
            out += byte;
        else
            out += "&#" + std::to_string(static_cast<uint32_t>(c)) + ";";
    }
    return out;
}

// Makes stored text fit to print: converted to UTF-8, with control characters shown as "?". A
// newline would break a table row, and an escape character could start a terminal sequence.
std::string ForTerminal(std::string_view text) {
    const std::string utf8 = journal::Utf8WithReferences(text);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The control characters U+0080 to U+009F are C2 80 to C2 9F in UTF-8. Some terminals act
        // on them as on an escape sequence, U+009B for one. C2 A0 and above are printable and
        // pass.
        const bool c1 = b == 0xC2 && i + 1 < utf8.size() &&
                        static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        if (b < 0x20 || b == 0x7F || c1) {
            out += '?';
            // Skips the second byte of the pair, so it gives a single "?" and leaves no lone
            // continuation byte in the output.
            if (c1) ++i;
            continue;
        }
        out += utf8[i];
    }
    return out;
}

} // namespace pelmora::admin
