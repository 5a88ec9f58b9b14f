#pragma once
// Included ahead of every suite that shares an executable with others (tests/CMakeLists.txt).
// QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN then define a file-local entry point,
// registered under the suite's name, instead of main(); suite_runner.cpp's main() starts the
// one its first argument names. The body is Qt 6.4's own (qtest.h).
#include <QtTest>

#include "support/suite_runner.h"

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...) \
namespace { \
int suiteRunnerMain(int argc, char *argv[]) \
{ \
    TESTLIB_SELFCOVERAGE_START(#TestObject) \
    QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
    __VA_ARGS__ \
    TestObject tc; \
    QTEST_SET_MAIN_SOURCE_PATH \
    return QTest::qExec(&tc, argc, argv); \
} \
[[maybe_unused]] const bool suiteRunnerAdded = SuiteRunner::add(__FILE__, suiteRunnerMain); \
}
