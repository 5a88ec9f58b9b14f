#pragma once
// How long a suite waits for what it awaits. Qt's QTRY_* and qWaitFor give up after 5 s, which
// a crowded machine (twice as many busy processes as cores, other builds beside them) can
// take to build a page or answer a request: here every wait holds on its condition for up to
// 30 s. A wait ends as soon as its condition holds, so a passing suite takes no longer; only
// a failing one does. Timed goals belong to the benchmarks, not to a wait.
#include <QElapsedTimer>
#include <QTest>

namespace Waits {
inline constexpr int patienceMs = 30000;

template <typename Condition> bool until(Condition condition)
{
    return QTest::qWaitFor(condition, patienceMs);
}

// Until `count()` has stayed the same for `gapMs`: what was already on its way (a request, a
// reply, a tick) has landed, however late a crowded machine brings it. False when it keeps
// changing for the whole patience.
template <typename Count> bool quiet(Count count, int gapMs = 200)
{
    auto seen = count();
    QElapsedTimer still;
    still.start();
    return until([&] {
        const auto now = count();
        if (now != seen) {
            seen = now;
            still.restart();
        }
        return still.elapsed() >= gapMs;
    });
}
} // namespace Waits

// Qt's own macros with the patience above instead of their 5 s.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#undef QTRY_COMPARE_EQ
#undef QTRY_COMPARE_NE
#undef QTRY_COMPARE_LT
#undef QTRY_COMPARE_LE
#undef QTRY_COMPARE_GT
#undef QTRY_COMPARE_GE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, Waits::patienceMs)
#define QTRY_VERIFY2(expr, message) QTRY_VERIFY2_WITH_TIMEOUT(expr, message, Waits::patienceMs)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, Waits::patienceMs)
#define QTRY_COMPARE_EQ(left, right) QTRY_COMPARE_EQ_WITH_TIMEOUT(left, right, Waits::patienceMs)
#define QTRY_COMPARE_NE(left, right) QTRY_COMPARE_NE_WITH_TIMEOUT(left, right, Waits::patienceMs)
#define QTRY_COMPARE_LT(left, right) QTRY_COMPARE_LT_WITH_TIMEOUT(left, right, Waits::patienceMs)
#define QTRY_COMPARE_LE(left, right) QTRY_COMPARE_LE_WITH_TIMEOUT(left, right, Waits::patienceMs)
#define QTRY_COMPARE_GT(left, right) QTRY_COMPARE_GT_WITH_TIMEOUT(left, right, Waits::patienceMs)
#define QTRY_COMPARE_GE(left, right) QTRY_COMPARE_GE_WITH_TIMEOUT(left, right, Waits::patienceMs)
