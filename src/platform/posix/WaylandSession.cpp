/*
 * Judges the session by two environment variables; an empty WAYLAND_DISPLAY counts as unset, and
 * the type must match exactly.
 */
#include "platform/posix/WaylandSession.h"

#include <cstdlib>
#include <string_view>

namespace postclock::posix {

bool IsWaylandSession() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* type = std::getenv("XDG_SESSION_TYPE");
  return (display && *display) || (type && std::string_view(type) == "wayland");
}

}  // namespace postclock::posix
