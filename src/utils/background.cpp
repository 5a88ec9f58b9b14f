#include "utils/background.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Background {

QThreadPool &pool()
{
    // One thread: jobs end in the order they were asked for, so the last cache write asked
    // for is the one that stays.
    static QThreadPool *worker = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *worker;
}

void released()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QCoro::Task<> drain()
{
    // Made apart from the co_await: GCC 12 destroys a temporary in one twice.
    QCoro::Task<std::optional<bool>> nothing = run([] { return true; });
    co_await std::move(nothing);
}

} // namespace Background
