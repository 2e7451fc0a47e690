#pragma once
// What the game may ask of the platform it runs on.

#include <string>
#include <string_view>

namespace engine::platform {

// An http or https address with a host and no spaces, control characters or quotes.
bool IsWebAddress(std::string_view url);
// Opens a web address in the system browser; anything else is refused (false, one warning).
// Without a window (headless runs, tests) it only logs the address. False when the platform
// refused.
bool OpenURL(const std::string& url);
// True on iOS.
bool IsIOS();
// True when the program runs with --dev: development shortcuts may be live.
bool DevelopmentMode();

}  // namespace engine::platform
