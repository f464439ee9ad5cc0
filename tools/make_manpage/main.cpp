// make_manpage TEMPLATE VERSION DATE OUTPUT: writes the anvara(1) manual page
// to OUTPUT, made from the text `anvara --help` prints (the same function
// prints it) and the roff TEMPLATE. Exits 0 when the page was written, 1 when
// the help or the template could not be read or the page not written, 2 on
// wrong usage.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/make_manpage/ManualPage.h"
#include "cli/CommandLine.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_manpage TEMPLATE VERSION DATE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string pageTemplate((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in) {
        std::fprintf(stderr, "make_manpage: cannot read %s\n", argv[1]);
        return 1;
    }
    Usage usage;
    std::string page, error;
    if (!ParseUsage(UsageText(), &usage, &error) || !ManualPage(usage, pageTemplate, argv[2], argv[3], &page, &error)) {
        std::fprintf(stderr, "make_manpage: %s\n", error.c_str());
        return 1;
    }
    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    out << page;
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_manpage: cannot write %s\n", argv[4]);
        std::remove(argv[4]);
        return 1;
    }
    return 0;
}
