#include <string>
#include <vector>

#include "loader/Loader.h"
#include "platform/Spawn.h"

int main(int argc, char** argv) {
    // The arguments as the one command-line text the loader's rules read; words that hold
    // blanks or quotes are quoted so that they are passed on unchanged.
    return pelmora::loader::RunLoader(
        pelmora::process::JoinArguments(std::vector<std::string>(argv + 1, argv + argc)));
}
