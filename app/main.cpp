// landfall: the game, in a window or headless.

#include "engine/core/log.h"
#include "engine/platform/internal/app.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::platform::Options options;
    std::string error;
    if (!engine::platform::ParseOptions(args, options, error)) {
        std::fprintf(stderr, "landfall: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(engine::platform::UsageText(), stdout);
        return 0;
    }
    engine::platform::App app(options);
    return app.Run();
}
