/*
 * Drives nested coroutines as one stack, innermost last. Awaiting a Routine pushes its frame and
 * jumps into it; finishing pops and destroys that frame and jumps back to the parent, so one
 * Resume can pass through several levels before a wait returns control to the runner. The wait
 * types record in the runner what to wait for, and Step checks the owners first and that wait
 * second.
 */
#include "engine/core/routine.h"

#include "engine/core/component.h"
#include "engine/core/log.h"

#include <exception>

namespace engine {

void Routine::promise_type::SetOwner(const Component& c) {
    owner.Assign(&c);
    hasOwner = owner.wasAssigned();
}

void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        log::Error("routine stopped by an exception");
    }
}

// The promise lives in the frame, so its fields are copied out before destroy(). After a failure
// no parent is resumed: stopped_ is set and Resume destroys the remaining frames.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    RoutineRunner* runner = p.runner;
    auto parent = p.parent;
    bool failed = p.failed;
    if (runner) {
        runner->stack_.pop_back();
        h.destroy();
        if (failed) {
            runner->stopped_ = true;
            return std::noop_coroutine();
        }
    }
    if (parent) return parent;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) {
    // Release hands the child's frame over to stack_; otherwise ~Routine would destroy it a second
    // time.
    Handle child = Release();
    RoutineRunner* runner = awaiting.promise().runner;
    child.promise().runner = runner;
    child.promise().parent = awaiting;
    runner->stack_.push_back(child);
    return child;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().runner->SetWait(WaitKind::NextFrame, 0);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto* r = h.promise().runner;
    r->SetWait(WaitKind::GameTime, r->world_.time.time + seconds);
}

void WaitRealtime::await_suspend(Routine::Handle h) const {
    auto* r = h.promise().runner;
    r->SetWait(WaitKind::Realtime, r->world_.time.unscaledTime + seconds);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    auto* r = h.promise().runner;
    r->until_ = predicate;
    r->SetWait(WaitKind::Until, 0);
}

RoutineRunner::RoutineRunner(World& world, const Component& host, Routine::Handle top)
    : world_(world) {
    host_.Assign(&host);
    top.promise().runner = this;
    stack_.push_back(top);
}

RoutineRunner::~RoutineRunner() { DestroyStack(); }

const Component* RoutineRunner::host() const { return static_cast<const Component*>(host_.object()); }

void RoutineRunner::DestroyStack() {
    // Innermost first: a parent's frame owns nothing of its child's.
    while (!stack_.empty()) {
        auto h = stack_.back();
        stack_.pop_back();
        h.destroy();
    }
}

// A coroutine that is executing must not be destroyed, so a Stop from inside the routine just sets
// the flag, and Resume clears the stack once control is back.
void RoutineRunner::Stop() {
    stopped_ = true;
    if (!running_) DestroyStack();
}

void RoutineRunner::SetWait(WaitKind kind, double until) {
    wait_ = kind;
    waitUntil_ = until;
    waitFrame_ = world_.time.frameCount;
}

bool RoutineRunner::WaitOver() const {
    // After a wait begun in frame 7, frame 8 is the earliest that can pass, even for
    // WaitSeconds(0).
    if (world_.time.frameCount <= waitFrame_) return false;
    switch (wait_) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        case WaitKind::GameTime: return world_.time.Reached(waitUntil_);
        case WaitKind::Realtime: return world_.time.unscaledTime >= waitUntil_;
        case WaitKind::Until: return !until_ || until_();
    }
    return true;
}

bool RoutineRunner::OwnersAlive() const {
    const Component* h = host();
    if (!h || !h->gameObject().activeInHierarchy()) return false;
    for (auto& frame : stack_) {
        auto& p = frame.promise();
        // hasOwner separates a routine that never had an owner from one whose owner is gone. One
        // lost owner at any depth ends the whole stack.
        if (p.hasOwner && !p.owner.object()) return false;
    }
    return true;
}

void RoutineRunner::Resume() {
    running_ = true;
    // Cleared before resuming, because the coroutine sets its next wait during resume().
    wait_ = WaitKind::None;
    until_ = nullptr;
    stack_.back().resume();
    running_ = false;
    if (stopped_) DestroyStack();
}

void RoutineRunner::Begin() {
    if (finished()) return;
    Resume();
}

void RoutineRunner::Step() {
    if (finished()) return;
    if (!OwnersAlive()) {
        Stop();
        return;
    }
    if (WaitOver()) Resume();
}

}  // namespace engine
