// kvolapfixture ROOT SERVER [OUTLINE]: writes the server's fixture from the
// outline file, or from standard input.
#include "outline.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: kvolapfixture ROOT SERVER [OUTLINE]\n";
        return 2;
    }
    std::stringstream text;
    if (argc == 4) {
        std::ifstream file(argv[3]);
        if (!file) {
            std::cerr << "kvolapfixture: cannot read " << argv[3] << "\n";
            return 1;
        }
        text << file.rdbuf();
    } else {
        text << std::cin.rdbuf();
    }
    std::string why;
    if (!kvolap::WriteFixture(argv[1], argv[2], text.str(), why)) {
        std::cerr << "kvolapfixture: " << why << "\n";
        return 1;
    }
    return 0;
}
