#pragma once
// Starting another program as a process of its own, never through a shell.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

namespace pelmora::process {

// Splits an argument text into words the way a Windows command line is split: blanks and
// tabs separate words, double quotes group (an empty pair gives an empty word), a quote
// doubled inside quotes is a literal quote, and backslashes count only before a quote
// (2n backslashes and a quote give n backslashes and a grouping quote, 2n+1 give n and a
// literal quote). Passed-on arguments were written for that rule, so it is kept here.
std::vector<std::string> SplitArguments(std::string_view text);

// The argument text that SplitArguments splits back into exactly `words`: words without
// blanks, tabs or quotes stand as they are, others are quoted with the backslash rule.
std::string JoinArguments(const std::vector<std::string>& words);

// Starts `file` with the argument vector `argv` (argv[0] included) and the current
// environment; the new process inherits the current folder and every descriptor not
// marked close-on-exec. Does not wait. Returns the process id; a failure of the start
// (also one reported by the new process's exec) carries the file services' number and
// wording for its errno, so a missing program is 53 "File not found".
Result<pid_t> StartProgram(const std::string& file, const std::vector<std::string>& argv);

} // namespace pelmora::process
