// main() of an executable that holds several suites: `<executable> <suite> [QtTest options]`
// runs the one suite, as its own executable would have run it.
#include "support/suite_runner.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

std::map<std::string, SuiteRunner::Entry> &entries()
{
    static std::map<std::string, SuiteRunner::Entry> all;
    return all;
}

// ".../tests/ui/tst_theme.cpp" -> "ui_tst_theme"
std::string suiteName(const std::string &file)
{
    const auto slash = file.find_last_of("/\\");
    const std::string dir = slash == std::string::npos ? std::string() : file.substr(0, slash);
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    base = base.substr(0, base.find('.'));
    const auto roomStart = dir.find_last_of("/\\");
    const std::string room = roomStart == std::string::npos ? dir : dir.substr(roomStart + 1);
    return room.empty() ? base : room + "_" + base;
}

} // namespace

bool SuiteRunner::add(const char *file, Entry entry)
{
    return entries().emplace(suiteName(file), entry).second;
}

int main(int argc, char *argv[])
{
    const auto found = argc > 1 ? entries().find(argv[1]) : entries().end();
    if (found == entries().end()) {
        std::fprintf(stderr, "usage: %s SUITE [QtTest options]\nsuites here:\n", argv[0]);
        for (const auto &entry : entries())
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    // The suite's name takes the program's place: QtTest reads its options from argv[1] on.
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}
