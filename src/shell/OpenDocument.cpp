/*
 * Forwards both requests to the shell unchanged, adding only the window's native handle when a
 * document is opened.
 */
#include "shell/OpenDocument.h"

namespace postclock {

std::uint64_t OpenDocument(platform::Shell& shell, const platform::Window& window, const std::string& target) {
  return shell.Open(window.NativeHandle(), target);
}

bool StartProgram(platform::Shell& shell, const std::string& program, const std::string& argument) {
  return shell.Start(program, argument);
}

}  // namespace postclock
