#pragma once

namespace postclock::posix {

// Whether this program runs in a Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE
// "wayland"), where it sees only the windows of programs that run under Xwayland.
bool IsWaylandSession();

}  // namespace postclock::posix
