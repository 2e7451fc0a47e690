/*
 * Sends each log line to the sink if one is set, otherwise to the console, with events filtered
 * out before either.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine::log {
namespace {
bool gEvents = false;
Sink gSink;

void Emit(Level level, std::string_view message) {
    if (gSink) {
        gSink(level, message);
        return;
    }
    FILE* out = (level == Level::Warning || level == Level::Error) ? stderr : stdout;
    // A string_view need not end in a zero byte, so the length is passed explicitly.
    std::fwrite(message.data(), 1, message.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}
}  // namespace

void SetEventsEnabled(bool on) { gEvents = on; }
bool EventsEnabled() { return gEvents; }

void Event(std::string_view message) {
    if (gEvents) Emit(Level::Event, message);
}
void Info(std::string_view message) { Emit(Level::Info, message); }
void Warning(std::string_view message) { Emit(Level::Warning, message); }
void Error(std::string_view message) { Emit(Level::Error, message); }
// An empty function tests false in Emit, which brings the console back.
void SetSink(Sink sink) { gSink = std::move(sink); }

}  // namespace engine::log
