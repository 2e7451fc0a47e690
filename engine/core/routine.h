#pragma once
// Timed sequences as C++20 coroutines.
//
//   engine::Routine Overlay::ShowSaving() {
//       co_await Tween(savingAlpha, 1.0f, 1.0f);   // a nested routine runs to its end
//       co_await engine::WaitRealtime(1.0f);       // unscaled seconds: goes on while paused
//       co_await engine::WaitSeconds(0.5f);        // game-time seconds
//       co_await engine::NextFrame();
//   }
//   StartCoroutine(ShowSaving());
//
// A started routine runs at once up to its first wait. It is resumed in the frame's routine
// step once its wait is over, never in the frame it began waiting. It ends when the component
// that runs it loses its object (destroyed or deactivated), when the component whose method
// it is is destroyed, when stopped by its handle, or with StopAllCoroutines.

#include "engine/core/ref.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class World;
class RoutineRunner;

class Routine {
public:
    struct promise_type {
        RoutineRunner* runner = nullptr;
        std::coroutine_handle<promise_type> parent;
        RefBase owner;  // the component whose method this is, when it is one
        bool hasOwner = false;
        bool failed = false;

        promise_type() = default;
        // Member coroutines of components: remember the component, so that the routine ends
        // with it.
        template <class Self, class... Args>
            requires std::is_base_of_v<Component, std::remove_cvref_t<Self>>
        promise_type(Self& self, Args&&...) {
            SetOwner(static_cast<const Component&>(self));
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

    private:
        void SetOwner(const Component& c);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it inside the awaiting one, to its end.
    bool await_ready() const noexcept { return !h_; }
    std::coroutine_handle<> await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// The waits a routine can suspend on.
enum class WaitKind { None, NextFrame, GameTime, Realtime, Until };

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitRealtime {
    float seconds;
    explicit WaitRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first routine step in which the predicate holds (checked once a frame).
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// A running routine: the stack of nested coroutines and what the innermost one waits for.
class RoutineRunner {
public:
    RoutineRunner(World& world, const Component& host, Routine::Handle top);
    ~RoutineRunner();

    bool finished() const { return stack_.empty() || stopped_; }
    // Ends the routine; safe to call from inside it.
    void Stop();
    const Component* host() const;

    // Called by the world's routine step; resumes when the wait is over.
    void Step();
    // Runs the first step; called once when started.
    void Begin();

private:
    friend class Routine;
    friend struct NextFrame;
    friend struct WaitSeconds;
    friend struct WaitRealtime;
    friend struct WaitUntil;
    friend struct Routine::promise_type::FinalAwaiter;

    void SetWait(WaitKind kind, double until);
    bool WaitOver() const;
    bool OwnersAlive() const;
    void Resume();
    void DestroyStack();

    World& world_;
    RefBase host_;
    std::vector<Routine::Handle> stack_;
    WaitKind wait_ = WaitKind::None;
    double waitUntil_ = 0;
    int waitFrame_ = 0;
    std::function<bool()> until_;
    bool running_ = false;
    bool stopped_ = false;
};

// Names one started routine; empty when starting failed. Stopping a finished one does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineRunner> r) : runner_(std::move(r)) {}
    bool running() const {
        auto r = runner_.lock();
        return r && !r->finished();
    }
    void Stop() const {
        if (auto r = runner_.lock()) r->Stop();
    }

private:
    std::weak_ptr<RoutineRunner> runner_;
};

}  // namespace engine
