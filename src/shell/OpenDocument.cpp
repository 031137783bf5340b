#include "shell/OpenDocument.h"

namespace postclock {

void OpenDocument(platform::Shell& shell, const platform::Window& window, const std::string& target) {
  shell.Open(window.NativeHandle(), target);
}

bool StartProgram(platform::Shell& shell, const std::string& program, const std::string& argument) {
  return shell.Start(program, argument);
}

}  // namespace postclock
