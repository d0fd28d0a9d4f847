// vendorsim: the quote vendor's application on the console, beside Pelmora with the bridge on.
// It prints every request the bridge sends and fires events from typed lines.

#include "VendorSim.h"

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

namespace {

void Usage()
{
    std::cerr << "usage: vendorsim [--folder DIR] [--name NAME]\n"
                 "  DIR: where the socket is made ($XDG_RUNTIME_DIR by default)\n"
                 "typed lines: symbol SYM | quote TEXT | order TEXT | quit\n";
}

} // namespace

// Exits with 2 for a bad command line, 1 when the socket cannot be served, and 0 after "quit" or
// the end of input.
int main(int argc, char** argv)
{
    std::string folder;
    std::string name = vendorsim::kObjectName;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // An option without a value after it fails this test and ends in the usage text.
        if ((arg == "--folder" || arg == "--name") && i + 1 < argc)
            (arg == "--folder" ? folder : name) = argv[++i];
        else
        {
            Usage();
            return 2;
        }
    }

    vendorsim::VendorSim sim(folder, name);
    std::mutex print;
    // Set before Start so that the first connection is printed too. It runs on the simulator's
    // thread, hence the lock shared with the output below.
    sim.SetObserver([&print](const std::string& line) {
        std::lock_guard hold(print);
        std::cout << "< " << line << std::endl;
    });
    std::string error;
    if (!sim.Start(error))
    {
        std::cerr << "vendorsim: " << error << "\n";
        return 1;
    }
    {
        std::lock_guard hold(print);
        std::cout << "vendorsim: on " << sim.SocketPath() << "\n"
                  << "type: symbol SYM | quote TEXT | order TEXT | quit" << std::endl;
    }

    for (std::string line; std::getline(std::cin, line);)
    {
        // Splits at the first blank only: "order A B" gives "order" and "A B". Without a blank the
        // whole line is the word.
        const size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string rest =
            blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (word == "quit")
            break;
        // A symbol needs a name and otherwise gets the help line; quote and order may fire an
        // empty text.
        if (word == "symbol" && !rest.empty())
            sim.Fire(vendorsim::kSymbolChanged, rest);
        else if (word == "quote")
            sim.Fire(vendorsim::kQuoteChanged, rest);
        else if (word == "order")
            sim.Fire(vendorsim::kPlaceOrder, rest);
        else if (!word.empty())
        {
            std::lock_guard hold(print);
            std::cout << "? symbol SYM | quote TEXT | order TEXT | quit" << std::endl;
        }
    }
    // Stops the thread while print still exists: print is destroyed before sim, and the observer
    // uses it.
    sim.Quit();
    return 0;
}
