#pragma once
// Writes what a framebuffer holds as an opaque PNG.

#include "engine/platform/internal/app.h"

#include <string>

namespace engine::platform {

// Reads `target` of the current GL context (0: the window's back buffer). False with `error`
// when there is no context or the file cannot be written.
bool WriteFramebufferPng(const FrameTarget& target, const std::string& path, std::string& error);

}  // namespace engine::platform
