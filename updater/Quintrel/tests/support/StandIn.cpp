// A small program with a version block. Copies of it, stamped with other versions, stand for
// the installed and released program files in the updater's tests, and it plays the programs
// the updater starts or ends:
//   (no argument)       leaves "<its name>.ran" in the current folder, as a run line's mark
//   wait                writes "<its name>.ready", then waits to be ended
//   wait-ignoring-term  the same, ignoring SIGTERM
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void Mark(const char* program, const char* suffix)
{
    const char* slash = std::strrchr(program, '/');
    std::string name = std::string(slash ? slash + 1 : program) + suffix;
    if (FILE* file = std::fopen(name.c_str(), "w"))
        std::fclose(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        Mark(argv[0], ".ran");
        return 0;
    }
    if (std::strcmp(argv[1], "wait-ignoring-term") == 0)
        std::signal(SIGTERM, SIG_IGN);
    Mark(argv[0], ".ready");
    for (;;)
        pause();
}
