/*
 * Keeps accounts, sign-in links and the audit trail as rows of a JournalStore. Passwords and link
 * tokens are stored only as libsodium hashes. Lock-outs have no counter of their own: LockedUntil
 * works them out from the failed sign-ins in the audit table, so a failure counts only after it
 * has been written with Audit. MakeSignInLink and TakeSignInLink meet through TokenHash, which
 * turns the token handed out and the token presented into the same key. An empty `disabled` column
 * marks an account in use.
 */
#include "Accounts.h"

#include <sodium.h>

#include <cstdlib>
#include <ctime>

#include "common/Text.h"

namespace pelmora::accounts {

namespace {

constexpr size_t kLongestName = 32;
constexpr size_t kLongestDisplayName = 80;
constexpr size_t kLongestNurseCode = 16;
constexpr size_t kTokenBytes = 32;

// sodium_init gives 0 on success, 1 when the library was already started and -1 on failure, hence
// the test for 0 or more. The static makes the call happen once, even with several threads.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The order matters in three places: AccountOf reads the columns by position, and the VALUES list
// in Add follows the same sequence. A new column has to be added to all of them.
constexpr std::string_view kAccountColumns =
    "name, display_name, role, nurse_code, password_hash, created, disabled";

// Moves the texts out of `row`, which must hold all seven columns and is not to be read
// afterwards.
Account AccountOf(std::vector<std::string>& row) {
    return Account{.name = std::move(row[0]),
                   .displayName = std::move(row[1]),
                   .role = std::move(row[2]),
                   .nurseCode = std::move(row[3]),
                   .passwordHash = std::move(row[4]),
                   .created = std::move(row[5]),
                   .disabled = std::move(row[6])};
}

int64_t Now() {
    return static_cast<int64_t>(std::time(nullptr));
}

// Text that does not start with a number gives 0, not an error.
int64_t Number(const std::string& text) {
    return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// Turns the result of an UPDATE by name into a Status. No changed row means that no account has
// the name, since the WHERE clause tests nothing else.
Status Changed(Result<JournalStore::Rows> r, std::string_view name) {
    if (!r) return r.failure();
    if (r->changed == 0) return Failure{0, "there is no account " + std::string(name)};
    return Ok{};
}

// An empty parameter switches its own condition off, so a filter with three empty fields selects
// the whole table. The day is compared with the first ten characters of `at`.
constexpr std::string_view kAuditFilter =
    " WHERE (?1 = '' OR substr(at, 1, 10) = ?1) AND (?2 = '' OR account = ?2)"
    " AND (?3 = '' OR action = ?3)";

// The order gives the parameters their numbers ?1 to ?3 in kAuditFilter; ListAudit appends ?4 and
// ?5 behind them.
std::vector<std::string> AuditParameters(const AuditFilter& f) {
    return {f.day, NormalName(f.account), f.action};
}

// When the newest of the last kFailuresBeforeLockout failures of one kind of key ends a
// lock-out, if they all lie within kLockoutSeconds of it.
Result<std::optional<int64_t>> LockEnd(JournalStore& store, std::string_view column,
                                       std::string_view key, int64_t now) {
    // Without this test, all failures recorded with an empty account or address would count
    // together as one key.
    if (key.empty()) return std::optional<int64_t>();
    // `column` becomes part of the SQL text, so it must be a fixed column name, as in LockedUntil;
    // `key` comes from outside and is passed as a parameter. Only failures are selected, so a
    // successful sign-in between them does not reset the count.
    Result<JournalStore::Rows> r =
        store.Run("SELECT at_unix FROM audit WHERE action = ?1 AND " + std::string(column) +
                      " = ?2 ORDER BY id DESC LIMIT " + std::to_string(kFailuresBeforeLockout),
                  {std::string(action::kSignInFailed), std::string(key)});
    if (!r) return r.failure();
    if (r->rows.size() < static_cast<size_t>(kFailuresBeforeLockout))
        return std::optional<int64_t>();
    // Rows come newest first, so the front is the latest failure and the back the earliest of the
    // group.
    const int64_t newest = Number(r->rows.front()[0]), oldest = Number(r->rows.back()[0]);
    // If kLockoutSeconds were 900, failures from second 1000 to second 1600 would span 600 and
    // lock until 2500; at 2500 itself the lock is over. A span of 901 would not lock at all.
    if (newest - oldest > kLockoutSeconds || now >= newest + kLockoutSeconds)
        return std::optional<int64_t>();
    return std::optional<int64_t>(newest + kLockoutSeconds);
}

} // namespace

// The form in which account names are stored and looked up: " Ward.3 " becomes "ward.3". Queries
// compare names exactly, so a name that skips this step may not be found.
std::string NormalName(std::string_view name) {
    std::string out = Trim(name);
    for (char& c : out)
        c = FoldCase(c);
    return out;
}

// Expects the result of NormalName: capitals and surrounding spaces are refused here, not
// corrected.
Status CheckName(std::string_view name) {
    if (name.empty() || name.size() > kLongestName)
        return Failure{0, "a name has 1 to " + std::to_string(kLongestName) + " characters"};
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
            return Failure{0, "a name holds only letters a to z, digits, \".\", \"_\" and \"-\""};
    return Ok{};
}

Status CheckPassword(std::string_view password) {
    // Both limits count bytes, so in UTF-8 a letter with an accent counts as two or more.
    if (password.size() < kShortestPassword)
        return Failure{0, "a password has at least " + std::to_string(kShortestPassword) +
                              " characters"};
    if (password.size() > kLongestPassword)
        return Failure{0, "a password has at most " + std::to_string(kLongestPassword) +
                              " characters"};
    if (password.find('\0') != std::string_view::npos)
        return Failure{0, "a password holds no NUL character"};
    return Ok{};
}

Status CheckRole(std::string_view role) {
    if (role == kNurseRole || role == kAdminRole) return Ok{};
    return Failure{0, "the role is nurse or admin"};
}

Status CheckNurseCode(std::string_view code) {
    // An empty code passes, as the code is optional.
    if (code.size() > kLongestNurseCode)
        return Failure{0, "a nurse code has at most " + std::to_string(kLongestNurseCode) +
                              " characters"};
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return Failure{0, "a nurse code holds only letters and digits"};
    return Ok{};
}

Result<std::string> HashPassword(std::string_view password) {
    // SetPassword relies on this check, having none of its own.
    if (Status valid = CheckPassword(password); !valid) return valid.failure();
    if (!SodiumReady()) return Failure{0, "libsodium cannot be started"};
    char hash[crypto_pwhash_STRBYTES];
    // The resulting text carries the salt and the cost settings with it, so verification needs no
    // other column, and hashing the same password twice gives different texts. The call fails
    // mainly when the memory it needs cannot be had.
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return Failure{0, "out of memory while hashing the password"};
    return std::string(hash);
}

bool PasswordMatches(const std::string* hash, std::string_view password) {
    if (!SodiumReady()) return false;
    // A hash of a password nobody has, made once, takes the place of a missing account's.
    static const std::string standIn = [] {
        Result<std::string> h = HashPassword("no account has this password");
        return h ? *h : std::string();
    }();
    const std::string& against = hash && !hash->empty() ? *hash : standIn;
    const bool matches =
        crypto_pwhash_str_verify(against.c_str(), password.data(), password.size()) == 0;
    return matches && hash && !hash->empty();
}

std::string NewToken() {
    (void)SodiumReady();
    unsigned char bytes[kTokenBytes];
    randombytes_buf(bytes, sizeof bytes);
    // 32 bytes become 43 characters without padding, and the length macro adds one for the closing
    // NUL. The URL-safe alphabet lets the token stand in a link without escaping.
    char text[sodium_base64_ENCODED_LEN(kTokenBytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes,
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // Clears the raw bytes from the stack; the token lives on only in the returned text.
    sodium_memzero(bytes, sizeof bytes);
    return text;
}

// Gives 64 hex digits for the 32-byte hash. It has no salt because rows are found by comparing
// hashes, so equal tokens must give equal texts. A fast hash is enough for 256 random bits, which
// cannot be guessed like a password.
std::string TokenHash(std::string_view token) {
    (void)SodiumReady();
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    char hex[crypto_generichash_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

std::string LocalTime(int64_t unixSeconds) {
    return LocalTimeText(static_cast<std::time_t>(unixSeconds));
}

Status Add(JournalStore& store, Account account, std::string_view password) {
    // Comes before the checks, since CheckName refuses capitals and the empty display name below
    // takes over the normalised name.
    account.name = NormalName(account.name);
    account.displayName = Trim(account.displayName);
    if (account.displayName.empty()) account.displayName = account.name;
    // All four checks run while the list is built, and the first failure in this order is
    // returned.
    for (Status s : {CheckName(account.name), CheckRole(account.role),
                     CheckNurseCode(account.nurseCode), CheckPassword(password)})
        if (!s) return s;
    if (account.displayName.size() > kLongestDisplayName)
        return Failure{0, "a display name has at most " + std::to_string(kLongestDisplayName) +
                              " characters"};
    // Hashing is deliberately slow, so it waits until the cheap checks have passed.
    Result<std::string> hash = HashPassword(password);
    if (!hash) return hash.failure();
    // The insert itself detects a taken name: a conflict changes no row, which is reported below.
    // A lookup beforehand would leave a gap in which another caller could add the same name. The
    // last value, the empty text, makes the account active.
    Result<JournalStore::Rows> r =
        store.Run("INSERT INTO accounts (" + std::string(kAccountColumns) +
                      ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, '') ON CONFLICT (name) DO NOTHING",
                  {account.name, account.displayName, account.role, account.nurseCode, *hash,
                   LocalTime(Now())});
    if (!r) return r.failure();
    if (r->changed == 0) return Failure{0, "there is an account " + account.name + " already"};
    return Ok{};
}

// Tells two cases apart: a failure means the store could not answer, an empty optional that no
// account has this name.
Result<std::optional<Account>> Find(JournalStore& store, std::string_view name) {
    Result<JournalStore::Rows> r =
        store.Run("SELECT " + std::string(kAccountColumns) + " FROM accounts WHERE name = ?1",
                  {NormalName(name)});
    if (!r) return r.failure();
    if (r->rows.empty()) return std::optional<Account>();
    return std::optional<Account>(AccountOf(r->rows[0]));
}

Result<std::vector<Account>> List(JournalStore& store) {
    Result<JournalStore::Rows> r =
        store.Run("SELECT " + std::string(kAccountColumns) + " FROM accounts ORDER BY name", {});
    if (!r) return r.failure();
    std::vector<Account> accounts;
    for (auto& row : r->rows)
        accounts.push_back(AccountOf(row));
    return accounts;
}

Status SetPassword(JournalStore& store, std::string_view name, std::string_view password) {
    // A password that breaks the rules is refused here, before the store is touched.
    Result<std::string> hash = HashPassword(password);
    if (!hash) return hash.failure();
    return Changed(store.Run("UPDATE accounts SET password_hash = ?2 WHERE name = ?1",
                             {NormalName(name), *hash}),
                   name);
}

Status SetDisabled(JournalStore& store, std::string_view name, bool disabled) {
    // The column holds the time of disabling and not just a flag. Disabling again replaces that
    // time, and enabling empties it.
    return Changed(store.Run("UPDATE accounts SET disabled = ?2 WHERE name = ?1",
                             {NormalName(name), disabled ? LocalTime(Now()) : std::string()}),
                   name);
}

// Disabled administrators do not count, so the answer can turn from true to false without an
// account being removed.
Result<bool> HasAdministrator(JournalStore& store) {
    Result<JournalStore::Rows> r =
        store.Run("SELECT count(*) FROM accounts WHERE role = ?1 AND disabled = ''",
                  {std::string(kAdminRole)});
    if (!r) return r.failure();
    return !r->rows.empty() && Number(r->rows[0][0]) > 0;
}

Status Audit(JournalStore& store, AuditEvent event) {
    // Zero stands for the present moment. Both time columns are then written from this one value,
    // so they cannot disagree.
    if (event.atUnix == 0) event.atUnix = Now();
    // The account is stored as given, whereas LockedUntil and the audit filter look for the
    // normalised name; callers should therefore pass it normalised.
    Result<JournalStore::Rows> r =
        store.Append("INSERT INTO audit (at, at_unix, account, address, action, detail)"
                     " VALUES (?1, CAST(?2 AS BIGINT), ?3, ?4, ?5, ?6)",
                     {LocalTime(event.atUnix), std::to_string(event.atUnix), event.account,
                      event.address, event.action, event.detail});
    if (!r) return r.failure();
    return Ok{};
}

Result<int64_t> CountAudit(JournalStore& store, const AuditFilter& filter) {
    Result<JournalStore::Rows> r = store.Run(
        "SELECT count(*) FROM audit" + std::string(kAuditFilter), AuditParameters(filter));
    if (!r) return r.failure();
    return r->rows.empty() ? 0 : Number(r->rows[0][0]);
}

Result<std::vector<AuditEvent>> ListAudit(JournalStore& store, const AuditFilter& filter,
                                          int64_t offset, int64_t limit) {
    std::vector<std::string> parameters = AuditParameters(filter);
    // Limit must come before offset, as they become ?4 and ?5. Parameters travel as text, hence
    // the casts in the query.
    parameters.push_back(std::to_string(limit));
    parameters.push_back(std::to_string(offset));
    // The offset counts from the newest event: offset 50 with limit 50 gives the 51st to the 100th
    // newest.
    Result<JournalStore::Rows> r =
        store.Run("SELECT at, at_unix, account, address, action, detail FROM audit" +
                      std::string(kAuditFilter) +
                      " ORDER BY id DESC LIMIT CAST(?4 AS BIGINT) OFFSET CAST(?5 AS BIGINT)",
                  parameters);
    if (!r) return r.failure();
    std::vector<AuditEvent> events;
    for (auto& row : r->rows)
        events.push_back(AuditEvent{.at = std::move(row[0]),
                                    .atUnix = Number(row[1]),
                                    .account = std::move(row[2]),
                                    .address = std::move(row[3]),
                                    .action = std::move(row[4]),
                                    .detail = std::move(row[5])});
    return events;
}

// Name and address are examined separately, so failures spread over many names still lock their
// common address, and failures from many addresses still lock the name. If both are locked, the
// later end applies.
Result<std::optional<int64_t>> LockedUntil(JournalStore& store, std::string_view name,
                                           std::string_view address, int64_t now) {
    Result<std::optional<int64_t>> byName = LockEnd(store, "account", NormalName(name), now);
    if (!byName) return byName;
    Result<std::optional<int64_t>> byAddress = LockEnd(store, "address", address, now);
    if (!byAddress) return byAddress;
    if (*byName && *byAddress) return std::optional<int64_t>(std::max(**byName, **byAddress));
    // When neither is locked, this returns the empty optional of byAddress.
    return *byName ? byName : byAddress;
}

Result<std::string> MakeSignInLink(JournalStore& store, std::string_view name, int64_t now) {
    Result<std::optional<Account>> account = Find(store, name);
    if (!account) return account.failure();
    if (!*account) return Failure{0, "there is no account " + NormalName(name)};
    if (!(*account)->Active())
        return Failure{0, "the account " + (*account)->name + " is disabled"};
    // The token exists in plain form only here and in the return value. The table gets its hash,
    // so a lost link cannot be read back and a new one has to be made. Earlier unused links stay
    // valid until they expire.
    const std::string token = NewToken();
    Result<JournalStore::Rows> r =
        store.Run("INSERT INTO signin_links (token_hash, account, expires_unix, used)"
                  " VALUES (?1, ?2, CAST(?3 AS BIGINT), 0)",
                  {TokenHash(token), (*account)->name, std::to_string(now + kLinkSeconds)});
    if (!r) return r.failure();
    return token;
}

Result<std::optional<std::string>> TakeSignInLink(JournalStore& store, std::string_view token,
                                                  int64_t now) {
    // Marked used in the same statement that reads it, so two uses cannot both succeed.
    Result<JournalStore::Rows> r =
        store.Run("UPDATE signin_links SET used = 1 WHERE token_hash = ?1 AND used = 0"
                  " AND expires_unix > CAST(?2 AS BIGINT) RETURNING account",
                  {TokenHash(token), std::to_string(now)});
    if (!r) return r.failure();
    // No row means an unknown, used or expired token, and the caller is not told which. A link is
    // already expired in the second equal to expires_unix.
    if (r->rows.empty()) return std::optional<std::string>();
    return std::optional<std::string>(std::move(r->rows[0][0]));
}

} // namespace pelmora::accounts
