#pragma once
// The administrators' pages: the accounts (add, disable, enable) and the audit trail.
// Both are for signed-in administrators only; others are sent to sign in.

#include <string>

#include "server/pages/modParsers.h"

namespace pelmora {

// qvo.Accounts(): what a posted change did, and the table of accounts with their buttons.
PageAnswer AccountsBlock(const PageRequest& request);
// qvo.Audit(): the audit trail, newest first, 100 a page, filtered by day, account, action.
PageAnswer AuditBlock(const PageRequest& request);

} // namespace pelmora
