#pragma once
// The command line every content generator takes: `tool DIR` writes the files, `tool --check DIR`
// proves the committed files in DIR are what the tool makes.

#include <cstdio>
#include <optional>
#include <string>

namespace mv::tools {

struct GeneratorArgs {
    bool check = false;
    std::string dir;
};

// Prints the usage and gives nothing for any other command line. `place` names DIR in the usage.
inline std::optional<GeneratorArgs> ParseGeneratorArgs(const char* tool, int argc, char** argv,
                                                       const char* place = "DIR") {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: %s %s | %s --check %s\n", tool, place, tool, place);
        return std::nullopt;
    }
    return GeneratorArgs{check, argv[argc - 1]};
}

}  // namespace mv::tools
