#pragma once
// What the game may ask of the platform it runs on.

#include <string>

namespace engine::platform {

// Opens an address in the system browser. False when the platform refused.
bool OpenURL(const std::string& url);
// True on iOS.
bool IsIOS();

}  // namespace engine::platform
