#include "platform/DecodingTextFiles.h"

#include <cstring>
#include <functional>

#include "platform/LineEnds.h"
#include "platform/Utf8.h"

namespace postclock::platform {

DecodingTextFiles::~DecodingTextFiles() { CloseAll(); }

bool DecodingTextFiles::OpenInput(const std::string& path) {
  ownError_ = mode_ != Mode::Closed ? "file number 1 is already open" : "";
  if (!ownError_.empty() || !file_.OpenRead(path)) return false;
  mode_ = Mode::Input;
  eof_ = false;
  pos_ = end_ = 0;
  // Editors that mark UTF-8 put the mark before the first line; it is not the line's text.
  const auto bom = kUtf8Bom;
  if (Fill(bom.size()) >= bom.size() && std::memcmp(buf_.data() + pos_, bom.data(), bom.size()) == 0)
    pos_ += bom.size();
  return true;
}

bool DecodingTextFiles::OpenAppend(const std::string& path) {
  ownError_ = mode_ != Mode::Closed ? "file number 1 is already open" : "";
  if (!ownError_.empty() || !file_.OpenAppend(path)) return false;
  mode_ = Mode::Append;
  return true;
}

void DecodingTextFiles::CloseAll() {
  if (mode_ != Mode::Closed) file_.Close();
  mode_ = Mode::Closed;
  eof_ = false;
  pos_ = end_ = 0;
}

// Makes at least `want` bytes (want <= kBufferSize) available unless the file ends first, and
// returns how many are. A read error ends the file as far as the reader is concerned.
std::size_t DecodingTextFiles::Fill(std::size_t want) {
  std::size_t avail = end_ - pos_;
  if (avail >= want || eof_) return avail;
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, avail);
    pos_ = 0;
    end_ = avail;
  }
  while (end_ < want && !eof_) {
    const std::size_t n = file_.Read(buf_.data() + end_, buf_.size() - end_);
    if (n > 0)
      end_ += n;
    else
      eof_ = true;
  }
  return end_ - pos_;
}

// Appends to `out` the text up to the first byte for which isStop holds (an ASCII byte), or to
// the end of the file; the stop byte stays unread. The bytes are copied in bulk, and decoded
// afterwards only when they are not all ASCII.
template <class IsStop>
void DecodingTextFiles::AppendUntil(std::string& out, IsStop isStop) {
  const std::size_t start = out.size();
  bool ascii = true;
  for (;;) {
    if (Fill(1) == 0) break;
    const unsigned char* const begin = buf_.data() + pos_;
    const unsigned char* const stop = buf_.data() + end_;
    const unsigned char* p = begin;
    for (; p < stop; ++p) {
      if (*p >= 0x80)
        ascii = false;
      else if (isStop(*p))
        break;
    }
    out.append(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(p - begin));
    pos_ += static_cast<std::size_t>(p - begin);
    if (p != stop) break;  // a stop byte
  }
  if (ascii || IsUtf8(std::string_view(out).substr(start))) return;
  legacyLine_.assign(out, start);
  out.resize(start);
  legacy_(out, legacyLine_);
}

std::optional<bool> DecodingTextFiles::AtEnd() {
  if (mode_ != Mode::Input) return std::nullopt;
  return Fill(1) == 0;
}

bool DecodingTextFiles::ReadLine(std::string& line) {
  if (mode_ != Mode::Input || Fill(1) == 0) return false;
  line.clear();
  // A lambda, not the function itself, so that the test is inlined into the byte loop.
  AppendUntil(line, [](unsigned char b) { return IsLineEnd(b); });
  if (Fill(1) == 0) return true;
  const unsigned char end = buf_[pos_++];
  if (Fill(1) > 0 && ContinuesLineEnd(end, buf_[pos_])) ++pos_;
  return true;
}

// Hands `visit` each line that ends in the buffer from pos_, the first joined to the long line
// gathered before it, and leaves pos_ past the last line end taken: Stopped when visit wants
// no more, UsedUp when the buffer was used up (and refilled, to finish a line end that the
// read cut), Unended when what is left of it holds no line end.
DecodingTextFiles::Pass DecodingTextFiles::VisitBufferedLines(const std::function<bool(std::string_view line)>& visit,
                                                              bool& gathering) {
  const char* const base = reinterpret_cast<const char*>(buf_.data());
  const char* p = base + pos_;
  const char* const stop = base + end_;
  while (p < stop) {
    const char* lineEnd = FindLineEnd(p, stop);
    if (!lineEnd) return Pass::Unended;
    std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
    if (gathering) {
      longLine_.append(line);
      line = longLine_;
      gathering = false;
    }
    const bool more = visit(line);
    longLine_.clear();
    const auto end = static_cast<unsigned char>(*lineEnd);
    p = lineEnd + 1;
    pos_ = static_cast<std::size_t>(p - base);
    if (p == stop) {
      // The rest of a line end may come with the next read.
      if (Fill(1) > 0 && ContinuesLineEnd(end, buf_[pos_])) ++pos_;
      return more ? Pass::UsedUp : Pass::Stopped;
    }
    if (ContinuesLineEnd(end, static_cast<unsigned char>(*p))) {
      ++p;
      ++pos_;
    }
    if (!more) return Pass::Stopped;
  }
  return Pass::UsedUp;
}

// The line ends of ReadLine, found with memchr over the buffer: a line is handed over as it
// stands in the buffer, and only one longer than the buffer is gathered elsewhere.
bool DecodingTextFiles::ReadRawLines(const std::function<bool(std::string_view line)>& visit) {
  if (mode_ != Mode::Input) return false;
  longLine_.clear();
  bool gathering = false;
  for (;;) {
    if (Fill(1) == 0) {
      if (gathering) visit(longLine_);
      return true;
    }
    const Pass pass = VisitBufferedLines(visit, gathering);
    if (pass == Pass::Stopped) return true;
    if (pass == Pass::UsedUp) continue;
    // No line end in what is left: the file ends there, or the line goes on in the next read.
    const char* const p = reinterpret_cast<const char*>(buf_.data()) + pos_;
    const std::size_t left = end_ - pos_;
    if (eof_) {
      std::string_view line(p, left);
      if (gathering) {
        longLine_.append(line);
        line = longLine_;
      }
      pos_ = end_;
      visit(line);
      return true;
    }
    if (pos_ == 0 && left == buf_.size()) {
      longLine_.append(p, left);
      gathering = true;
      pos_ = end_;
    } else {
      Fill(left + 1);
    }
  }
}

// After a closing quote: drops what follows up to the next comma or line end. Bytes past 0x7F
// cannot be one of those, so they are skipped undecoded.
void DecodingTextFiles::SkipUntilFieldEnd() {
  while (Fill(1) > 0) {
    const unsigned char b = buf_[pos_];
    if (b == ',' || IsLineEnd(b)) return;
    ++pos_;
  }
}

bool DecodingTextFiles::ReadField(std::string& out) {
  for (;;) {
    if (Fill(1) == 0) return false;
    const unsigned char b = buf_[pos_];
    if (b != ' ' && !IsLineEnd(b)) break;
    ++pos_;
  }
  out.clear();
  if (buf_[pos_] == '"') {
    ++pos_;
    AppendUntil(out, [](unsigned char b) { return b == '"'; });
    if (Fill(1) > 0) ++pos_;  // the closing quote
    SkipUntilFieldEnd();
  } else {
    AppendUntil(out, [](unsigned char b) { return b == ',' || IsLineEnd(b); });
  }
  // A comma belongs to this field; a line end is skipped before the next one.
  if (Fill(1) > 0 && buf_[pos_] == ',') ++pos_;
  return true;
}

int DecodingTextFiles::ReadTwoFields(std::string& first, std::string& second) {
  if (mode_ != Mode::Input) return 0;
  if (!ReadField(first)) return 0;
  if (!ReadField(second)) return 1;
  return 2;
}

bool DecodingTextFiles::PrintLine(std::string_view line) {
  ownError_ = mode_ != Mode::Append ? "file number 1 is not open for append" : "";
  if (!ownError_.empty()) return false;
  return file_.Write(line, "\r\n");
}

}  // namespace postclock::platform
