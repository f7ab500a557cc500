// Arbitrary loader command lines: the choice of program and arguments, the split of the
// arguments into words for the started program, and the choice of the newest name. Checks
// that joining the split words and splitting again gives the same words, that a chosen
// name is a "QVO-" word ending in ".exe" and the arguments are trimmed, and that the
// newest name is never older than any other.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Text.h"
#include "loader/Loader.h"
#include "platform/Spawn.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

using pelmora::fuzzing::EndsWith;
using pelmora::fuzzing::Require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 32000) return 0;
    const std::string commandLine = pelmora::fuzzing::Text(data, size);
    namespace loader = pelmora::loader;
    namespace process = pelmora::process;

    // Every name counts as present, so each name rule is reached.
    const loader::CommandChoice choice =
        loader::ReadCommandLine(commandLine, [](const std::string&) { return true; });
    if (!choice.chosenName.empty()) {
        Require(pelmora::StartsWithIgnoreCase(choice.chosenName, "QVO-"),
                "a chosen name begins with QVO-");
        Require(EndsWith(choice.chosenName, ".exe"), "a chosen name ends in .exe");
        Require(choice.chosenName.find(' ') == std::string::npos, "a chosen name is one word");
    }
    Require(choice.arguments.empty() || choice.arguments == commandLine ||
                choice.arguments == pelmora::Trim(choice.arguments),
            "arguments after a name are trimmed");

    const std::vector<std::string> words = process::SplitArguments(commandLine);
    Require(process::SplitArguments(process::JoinArguments(words)) == words,
            "joined words split back into the same words");

    const std::string newest = loader::ChooseNewest(words);
    const std::u32string newestKey = loader::VersionKey(newest);
    Require(loader::VersionKey(loader::kSearchStart) <= newestKey,
            "the newest is not older than the start");
    for (const std::string& word : words)
        Require(loader::VersionKey(word) <= newestKey, "the newest is not older than any name");
    return 0;
}
