/*
 * Keeps the signed-in sessions in one map for the whole process, keyed by the hash of their token.
 * Open clears out old entries, stores the new session and hands back the token itself; Find hashes
 * a token to reach its entry, and End removes the entry by the hash in the caller's copy. No lock
 * guards the map, so calls must not overlap.
 */
#include "Sessions.h"

#include <algorithm>
#include <unordered_map>

namespace pelmora::sessions {

namespace {

std::unordered_map<std::string, Session>& Kept() {
    static std::unordered_map<std::string, Session> kept;
    return kept;
}

bool Stale(const Session& s, int64_t now, int32_t idleMinutes) {
    // The end time itself is already too late, but the idle limit is still allowed: with 30
    // minutes, 1800 idle seconds pass and 1801 do not.
    return now >= s.expires || now - s.lastUsed > int64_t{idleMinutes} * 60;
}

void MakeRoom(int64_t now, int32_t idleMinutes) {
    auto& kept = Kept();
    std::erase_if(kept, [&](const auto& entry) { return Stale(entry.second, now, idleMinutes); });
    // Leaves at most kMostSessions - 1 entries, so the one Open adds next keeps the limit. Past
    // this line the map is not empty, so there is an oldest entry to erase.
    if (kept.size() < kMostSessions) return;
    const auto oldest =
        std::min_element(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
    kept.erase(oldest);
}

} // namespace

std::string Open(const accounts::Account& account, int64_t now, bool emergency,
                 int32_t idleMinutes) {
    MakeRoom(now, idleMinutes);
    const std::string token = accounts::NewToken();
    Session s{.tokenHash = accounts::TokenHash(token),
              .account = account.name,
              .displayName = account.displayName,
              .nurseCode = account.nurseCode,
              .role = account.role,
              .created = now,
              .lastUsed = now,
              .expires = now + (emergency ? kLongestEmergencySession : kLongestSession),
              .emergency = emergency,
              .passwordHash = account.passwordHash};
    Kept()[s.tokenHash] = s;
    return token;
}

std::optional<Session> Find(std::string_view token, int64_t now, int32_t idleMinutes) {
    if (token.empty()) return std::nullopt;
    auto& kept = Kept();
    const auto found = kept.find(accounts::TokenHash(token));
    if (found == kept.end()) return std::nullopt;
    if (Stale(found->second, now, idleMinutes)) {
        kept.erase(found);
        return std::nullopt;
    }
    found->second.lastUsed = now;
    // The caller gets a copy, so changing it does not change the kept session.
    return found->second;
}

void End(const Session& session) {
    Kept().erase(session.tokenHash);
}

// `account` must not view a kept session's own name, which would be destroyed during the erasing.
void EndAccount(std::string_view account) {
    std::erase_if(Kept(), [account](const auto& entry) { return entry.second.account == account; });
}

void EndAll() {
    Kept().clear();
}

} // namespace pelmora::sessions
