#pragma once
// The people who may sign in, the audit trail of what they did, and the one-time sign-in
// links of emergency access. All of it lives in the journal's store, so a journal shared
// through PostgreSQL shares its accounts too; the server and pelmora-admin both use this.
//
// Passwords are hashed with Argon2id (libsodium); neither a password nor a token is ever
// stored, logged or shown. Texts are Windows-1252, as everywhere in the server.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "server/store/JournalStore.h"

namespace pelmora::accounts {

inline constexpr size_t kShortestPassword = 8;
// Longer passwords are refused rather than cut: what was typed is what is checked.
inline constexpr size_t kLongestPassword = 256;
inline constexpr std::string_view kNurseRole = "nurse";
inline constexpr std::string_view kAdminRole = "admin";

struct Account {
    std::string name{};        // small letters, digits, ".", "_" and "-"
    std::string displayName{}; // as people read it
    std::string role{};        // kNurseRole or kAdminRole
    std::string nurseCode{};   // the nurse code the account signs as; may be empty
    std::string passwordHash{};
    std::string created{};  // local time YYYY-MM-DD HH:MM:SS
    std::string disabled{}; // when it was disabled; empty while it may sign in
    bool IsAdmin() const { return role == kAdminRole; }
    bool Active() const { return disabled.empty(); }
};

// The name as accounts are kept: letters folded to small ones, blanks around it dropped.
std::string NormalName(std::string_view name);
// A failure saying what is wrong with a name, a password, a role or a nurse code.
Status CheckName(std::string_view normalName);
Status CheckPassword(std::string_view password);
Status CheckRole(std::string_view role);
Status CheckNurseCode(std::string_view code);

// Argon2id of `password`, in libsodium's self-describing text form.
Result<std::string> HashPassword(std::string_view password);
// Whether `password` is the one of `hash`. Without a hash (no such account) the same work
// is done all the same, so that the time taken does not tell which names exist.
bool PasswordMatches(const std::string* hash, std::string_view password);

// 256 random bits, base64url without padding, and the hash kept in its place (hex of
// BLAKE2b), so that a copy of the store opens no session.
std::string NewToken();
std::string TokenHash(std::string_view token);

using journal::JournalStore;

// Adds an account with the hash of `password`; fails when the name is taken or a value is
// not acceptable. `account.created` is set here.
Status Add(JournalStore& store, Account account, std::string_view password);
Result<std::optional<Account>> Find(JournalStore& store, std::string_view name);
Result<std::vector<Account>> List(JournalStore& store);
// Each fails when there is no such account.
Status SetPassword(JournalStore& store, std::string_view name, std::string_view password);
Status SetDisabled(JournalStore& store, std::string_view name, bool disabled);
// Whether any active administrator exists: the first one can only be made on the workstation.
Result<bool> HasAdministrator(JournalStore& store);

// Local time YYYY-MM-DD HH:MM:SS of seconds since 1970.
std::string LocalTime(int64_t unixSeconds);

// --- The audit trail: appended to, never changed -----------------------------------------
struct AuditEvent {
    std::string at{}; // local time, set by Audit from atUnix
    int64_t atUnix = 0;
    std::string account{}, address{}, action{}, detail{};
};
namespace action {
inline constexpr std::string_view kSignIn = "signin";
inline constexpr std::string_view kSignInFailed = "signin-failed";
inline constexpr std::string_view kSignInRefused = "signin-refused";
inline constexpr std::string_view kSignOut = "signout";
inline constexpr std::string_view kJournalView = "journal-view";
inline constexpr std::string_view kCsvExport = "csv-export";
inline constexpr std::string_view kEntryView = "entry-view";
inline constexpr std::string_view kRecord = "record";
inline constexpr std::string_view kCorrect = "correct";
inline constexpr std::string_view kAccountAdd = "account-add";
inline constexpr std::string_view kAccountDisable = "account-disable";
inline constexpr std::string_view kAccountEnable = "account-enable";
inline constexpr std::string_view kAccountPassword = "account-password";
inline constexpr std::string_view kEmergencyLink = "emergency-link";
inline constexpr std::string_view kEmergencySignIn = "emergency-signin";
inline constexpr std::string_view kAuditView = "audit-view";
inline constexpr std::string_view kJournalBackup = "journal-backup";
inline constexpr std::string_view kJournalRestore = "journal-restore";
// A nurse, resident or service of the facility added or changed.
inline constexpr std::string_view kCodesChange = "codes-change";
} // namespace action
Status Audit(JournalStore& store, AuditEvent event);

struct AuditFilter {
    std::string day{}, account{}, action{};
};
Result<int64_t> CountAudit(JournalStore& store, const AuditFilter& filter);
// Newest first.
Result<std::vector<AuditEvent>> ListAudit(JournalStore& store, const AuditFilter& filter,
                                          int64_t offset, int64_t limit);

// --- Lock-out ---------------------------------------------------------------------------
inline constexpr int kFailuresBeforeLockout = 5;
inline constexpr int64_t kLockoutSeconds = 15 * 60;
// Until when sign-in is refused for the account `name` or the client `address`: after
// kFailuresBeforeLockout failed sign-ins within kLockoutSeconds, for kLockoutSeconds after
// the last of them. None when sign-in is open.
Result<std::optional<int64_t>> LockedUntil(JournalStore& store, std::string_view name,
                                           std::string_view address, int64_t now);

// --- One-time sign-in links of emergency access -----------------------------------------
inline constexpr int64_t kLinkSeconds = 15 * 60;
// A new link token for `name`, valid for kLinkSeconds from `now` and for one use.
Result<std::string> MakeSignInLink(JournalStore& store, std::string_view name, int64_t now);
// The account of a valid, unused link token, which is used up by this; none otherwise.
Result<std::optional<std::string>> TakeSignInLink(JournalStore& store, std::string_view token,
                                                  int64_t now);

} // namespace pelmora::accounts
