// kvolapfixture [--add] ROOT SERVER [OUTLINE]: writes the server's fixture
// afresh from the outline file, or from standard input; with --add, adds
// the lines to the fixture already there.
#include "outline.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    const bool add = argc > 1 && std::strcmp(argv[1], "--add") == 0;
    const int first = add ? 2 : 1;
    if (argc - first != 2 && argc - first != 3) {
        std::cerr << "usage: kvolapfixture [--add] ROOT SERVER [OUTLINE]\n";
        return 2;
    }
    std::stringstream text;
    if (argc - first == 3) {
        std::ifstream file(argv[first + 2]);
        if (!file) {
            std::cerr << "kvolapfixture: cannot read " << argv[first + 2] << "\n";
            return 1;
        }
        text << file.rdbuf();
    } else {
        text << std::cin.rdbuf();
    }
    std::string why;
    const bool done = add ? kvolap::AppendFixture(argv[first], argv[first + 1], text.str(), why)
                          : kvolap::WriteFixture(argv[first], argv[first + 1], text.str(), why);
    if (!done) {
        std::cerr << "kvolapfixture: " << why << "\n";
        return 1;
    }
    return 0;
}
