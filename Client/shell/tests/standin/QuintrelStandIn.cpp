// A recording stand-in for the update program: writes its working folder, its arguments and
// the first line of its standard input to "quintrel.record" in its working folder.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::string line;
    std::getline(std::cin, line);
    char cwd[4096] = {};
    if (::getcwd(cwd, sizeof cwd) == nullptr)
        return 1;
    {
        std::ofstream out("quintrel.record.tmp");
        out << "cwd=" << cwd << '\n';
        for (int i = 1; i < argc; ++i)
            out << "arg=" << argv[i] << '\n';
        out << "stdin=" << line << '\n';
    }
    return std::rename("quintrel.record.tmp", "quintrel.record") == 0 ? 0 : 1;
}
