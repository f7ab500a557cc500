#pragma once
// How pelmora-admin takes a password: never from the command line, where the system's process
// list and the shell's history would show it, but from standard input.

#include <string>

#include "common/Result.h"

namespace pelmora::admin {

// The password for `purpose` ("the new account alice") from the descriptor `in`. On a
// terminal it is asked for twice without echo, the prompts written to `prompts`, and refused
// when the two differ; from anything else it is the first line, its line end dropped. A
// failure says why there is none.
Result<std::string> ReadPassword(int in, int prompts, const std::string& purpose);

// Overwrites the secret's bytes before it is dropped, so that they do not linger in freed
// memory.
void Wipe(std::string& secret);

} // namespace pelmora::admin
