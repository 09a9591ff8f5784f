#include "app/editor.h"

#include <cstdio>
#include <cstring>

int Editor::main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0 || std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", "Orvendel Editor", ORV_VERSION);
            return 0;
        }
    }
    return 0;
}
