#pragma once
// The one worker thread: work that would hold the UI loop for longer than a frame (reading a
// reply of megabytes, writing a cache file of as many) runs there, one job at a time in the
// order asked, and the awaiting coroutine resumes on the UI loop with the result. A job
// touches only what it was given: no holder, no store, no QObject.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "utils/completion.h"

namespace Background {

QThreadPool &pool();
// After a job: the memory it let go of goes back to the system. A long reply's records and
// JSON are tens of megabytes, freed on the worker, which the allocator would otherwise keep.
void released();

// Runs `work` on the worker and gives its result on the UI loop; nothing when it threw.
// What `work` holds is released on the worker too, after the result is handed over.
template <typename Work>
QCoro::Task<std::optional<std::invoke_result_t<Work &>>> run(Work work)
{
    using Result = std::invoke_result_t<Work &>;
    // The result is handed over by pointer: a completion's value is copied out, and a copy
    // of a reply of megabytes costs what parsing it off the UI thread saved.
    using Held = std::shared_ptr<std::optional<Result>>;
    Completion<Held> done;
    auto job = std::make_shared<Work>(std::move(work));
    pool().start([job = std::move(job), done]() mutable {
        auto result = std::make_shared<std::optional<Result>>();
        try {
            result->emplace((*job)());
        } catch (...) {
        }
        job.reset();
        released();
        // Back on the UI loop, where the awaiting coroutine lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done, result]() mutable { done.complete(result); }, Qt::QueuedConnection);
    });
    const Held result = co_await done;
    co_return std::move(*result);
}

// Resumes once every job asked for before has ended.
QCoro::Task<> drain();

} // namespace Background
