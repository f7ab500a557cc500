#pragma once
// The loader: finds the newest server program of its own folder by file name, starts it
// with the arguments of its command line, and ends. Failures go to LoadLog.txt only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::loader {

// The name the search starts from. When it is still the chosen name after the search
// (exactly, letter case included), nothing was found.
inline constexpr std::string_view kSearchStart = "QVO-00.exe";
inline constexpr std::string_view kProgramPattern = "QVO-*.exe";

struct CommandChoice {
    std::string chosenName; // empty: let the search choose
    std::string arguments;  // passed on to the started program
};

// What the command line asks for. A word beginning with "QVO-" (found ignoring case)
// names the program, keeping the command line's letter case, and what follows it is the
// arguments; the name is dropped again unless it ends in ".exe" exactly and
// `isProgramFile` says the loader folder holds it. Without such a word, a command line
// that reads as a number greater than 0 is all arguments; anything else is ignored.
CommandChoice ReadCommandLine(std::string_view commandLine,
                              const std::function<bool(const std::string&)>& isProgramFile);

// The key that orders program names from oldest to newest: upper case, each digit
// turned into a lower-case letter ("0" -> "a" ... "9" -> "j"), so a digit ranks above
// every letter and above ".", "-" and "_". Compared by character code, a prefix first.
std::u32string VersionKey(std::string_view name);

// The newest of `names` by VersionKey, starting from kSearchStart; of equal keys the one
// listed last wins, so a file named "qvo-00.exe" in any letter case replaces the start.
std::string ChooseNewest(const std::vector<std::string>& names);

// Runs the loader once for `commandLine` (its arguments joined by single blanks) from the
// folder of its own program file. Returns 0 when a program was started, 1 otherwise.
int RunLoader(std::string_view commandLine);

} // namespace pelmora::loader
