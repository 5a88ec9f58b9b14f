#pragma once
#include <coroutine>
#include <memory>
#include <optional>

// A one-shot value that one coroutine awaits. complete() resumes the waiter at once, so an
// answer can never be missed between two awaits the way a re-subscribed signal can.
template <typename T>
class Completion {
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };

public:
    Completion() : m_state(std::make_shared<State>()) {}

    bool isDone() const { return m_state->value.has_value(); }

    void complete(T value)
    {
        if (m_state->value)
            return;
        m_state->value = std::move(value);
        // The waiter may free the owner of this completion: keep the state alive meanwhile.
        auto state = m_state;
        if (auto waiter = std::exchange(state->waiter, {}))
            waiter.resume();
    }

    auto operator co_await() const
    {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->value.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
            T await_resume() { return *state->value; }
        };
        return Awaiter{m_state};
    }

private:
    std::shared_ptr<State> m_state;
};
