/*
 * Gathers what the commands need from the system (the current folder, the output streams, a way to
 * read a password, the user's name) and hands it to Run, whose result becomes the exit status.
 */
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "admin/AdminCommands.h"
#include "admin/PasswordInput.h"

// pelmora-admin: accounts and emergency access, on the workstation, in the install folder
// that is the current folder (see AdminCommands.h).
int main(int argc, char** argv) {
    namespace admin = pelmora::admin;
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error) {
        std::cerr << "pelmora-admin: the current folder cannot be read: " << error.message()
                  << "\n";
        return admin::kRefused;
    }
    // Run joins file names straight onto the folder, so it must end in a slash; the root folder
    // already does.
    if (!folder.ends_with('/')) folder += '/';
    const passwd* user = ::getpwuid(::getuid());
    admin::Console console{.out = std::cout,
                           .err = std::cerr,
                           .readPassword =
                               [](const std::string& purpose) {
                                   // Prompts go to standard error, so they stay visible when
                                   // standard output is redirected.
                                   return admin::ReadPassword(STDIN_FILENO, STDERR_FILENO, purpose);
                               },
                           .systemUser =
                               user ? user->pw_name : "uid " + std::to_string(::getuid())};
    return admin::Run(std::vector<std::string>(argv + 1, argv + argc), folder, console);
}
