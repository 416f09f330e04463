/*
 * Returns the parser's exit code if there is one, else the game's.
 */
#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
    mv::app::Options options;
    if (auto code = mv::app::ParseOptions(argc, argv, options)) return *code;
    return mv::app::RunGame(options);
}
