#pragma once
// Starting a coroutine that nobody awaits. Whatever goes wrong inside it (an exception of
// any kind) ends in a console line: a background refresh must never take the process down.
#include <QCoro/QCoroTask>
#include <QDebug>
#include <QString>

#include <exception>
#include <utility>
#include "utils/log.h"

namespace Tasks {

namespace detail {
template <typename T>
QCoro::Task<> runDetached(QCoro::Task<T> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qCWarning(lcUtils).noquote() << "DEBUG: Error in" << what << ":" << e.what();
    } catch (...) {
        qCWarning(lcUtils).noquote() << "DEBUG: Error in" << what;
    }
}
} // namespace detail

// Runs `task` on by itself; `what` names it in the console line of a failure.
template <typename T>
void detach(QCoro::Task<T> task, const char *what = "a background task")
{
    // The wrapper's own Task is dropped at once; the coroutine frees itself when done.
    detail::runDetached(std::move(task), QString::fromLatin1(what));
}

} // namespace Tasks
