#pragma once
// Engine logging. Engine events (scene loads, object lifetimes, unanswered calls by name) are
// printed only when enabled (`--log`); warnings and errors always go to stderr; development
// log lines of the game always go to stdout. Tests can capture every line with a sink.

#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Event, Info, Warning, Error };

void SetEventsEnabled(bool on);
bool EventsEnabled();

void Event(std::string_view message);    // only with events enabled
void Info(std::string_view message);     // always, stdout
void Warning(std::string_view message);  // always, stderr
void Error(std::string_view message);    // always, stderr

// Replaces the output (nullptr restores the console). Events reach the sink only when enabled.
using Sink = std::function<void(Level, std::string_view)>;
void SetSink(Sink sink);

}  // namespace engine::log
