#pragma once
// The suites an executable holds, by name (suite_main.h, suite_runner.cpp).
namespace SuiteRunner {
using Entry = int (*)(int argc, char *argv[]);
// `file` is the suite's source path; the name is "<room>_<file name>", as CTest shows it.
bool add(const char *file, Entry entry);
} // namespace SuiteRunner
