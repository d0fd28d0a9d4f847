// A small program with a version block. Copies of it, stamped with other versions, stand for
// the installed and released program files in the updater's tests, and it plays the programs
// the updater starts or ends:
//   wait                writes "<its name>.ready" in the current folder, then waits to be ended
//   wait-ignoring-term  the same, ignoring SIGTERM
//   anything else       leaves "<its name>.ran" there, holding its arguments a line each: the
//                       mark of a run line or a finisher
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void Mark(int argc, char** argv, const char* suffix)
{
    const char* slash = std::strrchr(argv[0], '/');
    std::string name = std::string(slash ? slash + 1 : argv[0]) + suffix;
    std::string text;
    for (int i = 1; i < argc; ++i)
        text += std::string(argv[i]) + "\n";
    // Written whole under another name, so a reader never sees half of it.
    std::string partial = name + ".part";
    if (FILE* file = std::fopen(partial.c_str(), "w"))
    {
        std::fputs(text.c_str(), file);
        std::fclose(file);
        std::rename(partial.c_str(), name.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool ignoreTerm = argc == 2 && std::strcmp(argv[1], "wait-ignoring-term") == 0;
    if (!ignoreTerm && (argc != 2 || std::strcmp(argv[1], "wait") != 0))
    {
        Mark(argc, argv, ".ran");
        return 0;
    }
    if (ignoreTerm)
        std::signal(SIGTERM, SIG_IGN);
    Mark(1, argv, ".ready");
    for (;;)
        pause();
}
