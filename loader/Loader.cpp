/*
 * Turns one command line into at most one started program and an exit code. RunLoader takes the
 * instance lock first, asks ReadCommandLine for a named program, falls back to ChooseNewest over
 * the folder's listing, and hands the result to StartChosen. A chosen name still equal to
 * kSearchStart is the sign that nothing was found. The log is shortened only once a program has
 * started.
 */
#include "Loader.h"

#include "common/Cp1252.h"
#include "common/LeadingNumber.h"
#include "common/Text.h"
#include "loader/InstanceLock.h"
#include "loader/LoadLog.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/Spawn.h"

namespace pelmora::loader {

namespace {

constexpr std::string_view kPreviousInstance = "Previous instance of QVOLoader is running.";
constexpr std::string_view kNotFound = "QVO program not found. Command$=";
constexpr std::string_view kNoProcess = "Unable to shell to QVO program:";

// A name that holds a separator would reach outside the loader folder.
bool IsPlainFileName(std::string_view name) {
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos;
}

bool EndsInExe(std::string_view name) {
    return name.size() >= 4 && name.substr(name.size() - 4) == ".exe";
}

// Starts the chosen program with the path as one word and the arguments split after it.
// Returns the line to log, empty when the program was started.
std::string StartChosen(const std::string& folder, const CommandChoice& choice) {
    const std::string path = PathIn(folder, choice.chosenName);
    std::vector<std::string> argv{path};
    for (std::string& word : process::SplitArguments(choice.arguments))
        argv.push_back(std::move(word));
    // The file to start is looked up whatever its letter case, while the first argument keeps the
    // path as it was put together.
    Result<pid_t> started = process::StartProgram(fs::ResolvePath(path), argv);
    if (!started) return started.failure().description;
    if (*started <= 0) return std::string(kNoProcess) + choice.chosenName;
    return {};
}

} // namespace

CommandChoice ReadCommandLine(std::string_view commandLine,
                              const std::function<bool(const std::string&)>& isProgramFile) {
    CommandChoice choice;
    if (commandLine.empty()) return choice;
    const size_t p = InStr(commandLine, "QVO-");
    if (p == 0) {
        if (LeadingNumber(commandLine) > 0) choice.arguments = commandLine;
        return choice;
    }
    // The added blank ends a name that stands last. For "qvo-12.exe 8080", p is 1 and e is 11, so
    // the name is the 10 characters before the blank and the arguments are "8080". Without
    // arguments e is 11 against a size of 10, and they stay empty.
    const size_t e = InStrExact(std::string(commandLine) + ' ', " ", p);
    if (e < commandLine.size()) choice.arguments = Trim(Mid(commandLine, e));
    choice.chosenName = Mid(commandLine, p, e - p);
    // The order matters: isProgramFile is asked only about names without a separator. A dropped
    // name leaves the arguments in place, so the program found by the search receives them.
    if (!EndsInExe(choice.chosenName) || !IsPlainFileName(choice.chosenName) ||
        !isProgramFile(choice.chosenName))
        choice.chosenName.clear();
    return choice;
}

std::u32string VersionKey(std::string_view name) {
    std::u32string key;
    key.reserve(name.size());
    for (char c : name) {
        const char upper = UpperCase(c);
        // Upper case comes first, so a letter "b" becomes "B" and cannot be confused with the
        // digit 1, which becomes "b". "QVO-10.exe" ranks above "QVO-09.exe" because "b" follows
        // "a" at the first digit.
        key += upper >= '0' && upper <= '9' ? U'a' + static_cast<char32_t>(upper - '0')
                                            : Cp1252ToUnicode(static_cast<unsigned char>(upper));
    }
    return key;
}

std::string ChooseNewest(const std::vector<std::string>& names) {
    std::string chosen(kSearchStart);
    std::u32string chosenKey = VersionKey(chosen);
    for (const std::string& name : names) {
        std::u32string key = VersionKey(name);
        // A name below the start is never chosen: in "QVO-.exe" the "." ranks under the "a" that
        // stands for the start's first 0.
        if (chosenKey <= key) {
            chosen = name;
            chosenKey = std::move(key);
        }
    }
    return chosen;
}

int RunLoader(std::string_view commandLine) {
    const std::string folder = process::ProgramFolder();
    if (folder.empty()) return 1; // no program file to find: no folder to search or log in
    const std::string logFolder = LoadLogFolder(folder, process::CurrentFolder());
    // Held until RunLoader returns, so the search and the start both happen under the lock.
    InstanceLock lock = InstanceLock::ForProgram(process::ProgramFile());
    Result<bool> alone = lock.Acquire();
    if (!alone || !*alone) {
        AppendToLoadLog(logFolder, alone ? kPreviousInstance : alone.failure().description);
        return 1;
    }

    CommandChoice choice = ReadCommandLine(
        commandLine, [&](const std::string& name) { return fs::FileExists(PathIn(folder, name)); });
    // ListFiles gives an empty list when the folder cannot be read, so that case also ends as not
    // found.
    if (choice.chosenName.empty())
        choice.chosenName = ChooseNewest(fs::ListFiles(folder, kProgramPattern));
    if (choice.chosenName == kSearchStart) {
        AppendToLoadLog(logFolder, std::string(kNotFound) + std::string(commandLine));
        return 1;
    }

    const std::string failure = StartChosen(folder, choice);
    if (!failure.empty()) {
        AppendToLoadLog(logFolder, failure);
        return 1;
    }
    ShortenLoadLog(logFolder);
    return 0;
}

} // namespace pelmora::loader
