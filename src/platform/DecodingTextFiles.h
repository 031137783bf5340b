#pragma once

#include <array>
#include <cstddef>

#include "platform/ByteFile.h"
#include "platform/TextFiles.h"
#include "platform/Utf8.h"

namespace postclock::platform {

// The text files' rules over any byte source: lines end at CR LF, a lone CR or a lone LF, a
// UTF-8 byte-order mark before the first line is skipped, the two-field reading rule, CR LF
// after a printed line. A line or field that is all UTF-8 is taken as it is; any other is
// decoded whole by the system's rule (`legacy`). Input streams through a fixed buffer, so a
// file of any size reads in constant memory, and a line is read straight into the caller's
// string.
class DecodingTextFiles : public TextFiles {
 public:
  // Big enough that a schedule line rarely straddles two reads; any line length works.
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // `file` may belong to a derived class, which then closes it in its own destructor (CloseAll).
  DecodingTextFiles(ByteFile& file, DecodeLegacyLine legacy) : file_(file), legacy_(legacy) {}
  DecodingTextFiles(const DecodingTextFiles&) = delete;
  DecodingTextFiles& operator=(const DecodingTextFiles&) = delete;
  ~DecodingTextFiles() override;

  bool OpenInput(const std::string& path) override;
  bool OpenAppend(const std::string& path) override;
  std::optional<bool> AtEnd() override;
  bool ReadLine(std::string& line) override;
  bool ReadRawLines(const std::function<bool(std::string_view line)>& visit) override;
  void AppendDecoded(std::string& out, std::string_view raw) const override { AppendFileText(out, raw, legacy_); }
  int ReadTwoFields(std::string& first, std::string& second) override;
  bool PrintLine(std::string_view line) override;
  void CloseAll() override;
  std::string LastError() const override { return ownError_.empty() ? file_.LastError() : ownError_; }

 private:
  enum class Mode { Closed, Input, Append };
  // How a pass of ReadRawLines over the buffer ended.
  enum class Pass { Stopped, UsedUp, Unended };

  std::size_t Fill(std::size_t want);
  Pass VisitBufferedLines(const std::function<bool(std::string_view line)>& visit, bool& gathering);
  template <class IsStop>
  void AppendUntil(std::string& out, IsStop isStop);
  void SkipUntilFieldEnd();
  bool ReadField(std::string& out);

  ByteFile& file_;
  DecodeLegacyLine legacy_;
  std::string ownError_;  // a failure of the file number's own rules, else the file's
  Mode mode_ = Mode::Closed;
  bool eof_ = false;
  std::size_t pos_ = 0;  // next unread byte in buf_
  std::size_t end_ = 0;  // one past the last byte read into buf_
  std::array<unsigned char, kBufferSize> buf_{};
  std::string longLine_;    // ReadRawLines: a line longer than the buffer, gathered
  std::string legacyLine_;  // the raw bytes of a line being decoded by the system's rule
};

}  // namespace postclock::platform
