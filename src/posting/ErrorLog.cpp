#include "posting/ErrorLog.h"

#include <string>

#include "app/DataPaths.h"
#include "app/Form1.h"

namespace postclock::posting {

bool AppendToErrorLog(Form1& form, std::string_view text, std::string_view link) {
  auto& files = form.desktop.files;
  if (!files.OpenAppend(DataPath(form.desktop.window, kErrorLog))) return false;
  std::string line;
  line.reserve(text.size() + 1 + link.size());
  line += text;
  line += kLogSeparator;
  line += link;
  const bool printed = files.PrintLine(line);
  files.CloseAll();
  return printed;
}

}  // namespace postclock::posting
