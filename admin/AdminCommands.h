#pragma once
// pelmora-admin's commands: the accounts of an install folder's journal, and emergency access
// for when no administrator can sign in. They are done on the workstation, by whoever may use
// its install folder, and each change is written to the audit trail as the server's own are.
//
// Texts are Windows-1252 inside, as everywhere in the server; what comes from the command line
// and goes to the terminal is UTF-8 and is converted here, at the program's edge.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

namespace pelmora::admin {

// The program's exit statuses.
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;
inline constexpr int kUsageError = 2;

extern const std::string_view kUsage;

// What the commands need from outside the program, so that they run the same from a
// terminal, a script or a test.
struct Console {
    std::ostream& out;
    std::ostream& err;
    // The password for `purpose` ("the new account alice"), as typed: UTF-8, as the server
    // keeps passwords. A failure says why there is none.
    std::function<Result<std::string>(const std::string& purpose)> readPassword;
    // The system user who runs the program, as the audit trail names it.
    std::string systemUser;
};

// Runs the command of `args` (the program's name left out) on the install folder `folder`,
// which ends in "/". Returns the exit status.
int Run(const std::vector<std::string>& args, const std::string& folder, Console& console);

// A command-line text (UTF-8) in Windows-1252, a character outside it as a decimal character
// reference (&#321;), as the browser sends such a character to the server's pages.
std::string FromCommandLine(std::string_view utf8);
// A text of the store for the terminal: UTF-8, references as their characters, and control
// characters as "?", so that a display name cannot move the cursor or recolour the screen.
std::string ForTerminal(std::string_view text);

} // namespace pelmora::admin
