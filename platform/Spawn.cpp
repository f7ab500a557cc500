/*
 * Splits a command line into words, joins words into one, and starts a program from a word list.
 * JoinArguments quotes so that SplitArguments gives back the same words, so a change to the
 * quoting rules of one needs the matching change in the other. StartProgram hands its list over
 * word by word, without quoting or a shell.
 */
#include "Spawn.h"

#include <spawn.h>

#include "platform/FileSystem.h"

extern char** environ;

namespace pelmora::process {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Reads the run of backslashes at `i` and what it means before the character after it;
// leaves `i` on the last character consumed.
void TakeBackslashes(std::string_view text, size_t& i, std::string& word) {
    size_t run = 0;
    while (i + run < text.size() && text[i + run] == '\\')
        ++run;
    const bool beforeQuote = i + run < text.size() && text[i + run] == '"';
    // Before a quote, two backslashes give one and leave the quote to the caller; three give one
    // and a literal quote. Elsewhere, as in C:\x, they stay as they are.
    word.append(beforeQuote ? run / 2 : run, '\\');
    // The caller stands on a backslash, so run is at least 1 and this cannot wrap.
    i += run - 1;
    if (beforeQuote && run % 2 == 1) {
        word += '"';
        ++i; // the quote is taken as a literal
    }
}

} // namespace

std::vector<std::string> SplitArguments(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word.empty() so that "" yields an empty word.
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsBlank(c) && !quoted) {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\\') {
            TakeBackslashes(text, i, word);
        } else if (c == '"' && quoted && i + 1 < text.size() && text[i + 1] == '"') {
            // A doubled quote inside quotes is one literal quote, and quoting goes on: "a""b"
            // gives a"b.
            word += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else {
            word += c;
        }
    }
    // An unclosed quote is accepted and runs to the end of the text.
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::string JoinArguments(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text += ' ';
        if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) {
            text += word;
            continue;
        }
        text += '"';
        size_t backslashes = 0;
        for (char c : word) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            // Backslashes count only before a quote: double them there, and escape the quote.
            text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
            backslashes = 0;
            text += c;
        }
        text.append(2 * backslashes, '\\'); // before the closing quote
        text += '"';
    }
    return text;
}

Result<pid_t> StartProgram(const std::string& file, const std::vector<std::string>& argv) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow from argv, whose first word becomes the program's own argv[0]; file is
    // not added.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno.
    const int err = ::posix_spawn(&pid, file.c_str(), nullptr, nullptr, args.data(), environ);
    if (err != 0) return fs::FailureFromErrno(err, file);
    return pid;
}

} // namespace pelmora::process
