#include <string>

#include "loader/Loader.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    return pelmora::loader::RunLoader(commandLine);
}
