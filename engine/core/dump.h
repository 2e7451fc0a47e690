#pragma once
// A JSON picture of a world: every object (path, tag, layer, active, world position and Euler
// angles) with each component's reflected fields. Written by `--dump` and read by tests.

#include <string>

namespace engine {

class World;
struct TypeDesc;

std::string DumpWorldJson(const World& world);
// One reflected value as JSON (references print as "path" or "path:Component").
void AppendValueJson(std::string& out, const TypeDesc& type, const void* value);
void AppendJsonString(std::string& out, std::string_view s);

}  // namespace engine
