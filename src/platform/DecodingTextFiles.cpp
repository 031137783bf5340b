#include "platform/DecodingTextFiles.h"

#include <cstring>

#include "platform/Utf8.h"

namespace postclock::platform {

namespace {

constexpr unsigned char kCr = '\r';
constexpr unsigned char kLf = '\n';

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

DecodingTextFiles::~DecodingTextFiles() { CloseAll(); }

bool DecodingTextFiles::OpenInput(const std::string& path) {
  ownError_ = mode_ != Mode::Closed ? "file number 1 is already open" : "";
  if (!ownError_.empty() || !file_.OpenRead(path)) return false;
  mode_ = Mode::Input;
  eof_ = false;
  pos_ = end_ = 0;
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

// Decodes into `out` up to the first ASCII byte for which isStop holds, or to the end of the
// file; the stop byte stays unread. ASCII runs are copied in bulk.
template <class IsStop>
void DecodingTextFiles::AppendUntil(std::string& out, IsStop isStop) {
  for (;;) {
    if (Fill(1) == 0) return;
    const unsigned char* const begin = buf_.data() + pos_;
    const unsigned char* const stop = buf_.data() + end_;
    const unsigned char* p = begin;
    while (p < stop && *p < 0x80 && !isStop(*p)) ++p;
    out.append(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(p - begin));
    pos_ += static_cast<std::size_t>(p - begin);
    if (p == stop) continue;
    if (*p < 0x80) return;  // a stop byte
    const std::size_t avail = Fill(4);
    const unsigned char* s = buf_.data() + pos_;
    const auto cp = DecodeUtf8({reinterpret_cast<const char*>(s), avail}, 0);
    if (!cp) {
      AppendUtf8(out, legacyByte_(*s));
      ++pos_;
    } else {
      out.append(reinterpret_cast<const char*>(s), cp->bytes);
      pos_ += cp->bytes;
    }
  }
}

std::optional<bool> DecodingTextFiles::AtEnd() {
  if (mode_ != Mode::Input) return std::nullopt;
  return Fill(1) == 0;
}

bool DecodingTextFiles::ReadLine(std::string& line) {
  if (mode_ != Mode::Input || Fill(1) == 0) return false;
  line.clear();
  AppendUntil(line, [](unsigned char b) { return b == kCr; });
  if (Fill(1) > 0) {  // at the CR
    ++pos_;
    if (Fill(1) > 0 && buf_[pos_] == kLf) ++pos_;
  }
  return true;
}

// After a closing quote: drops what follows up to the next comma or line end. Bytes past 0x7F
// cannot be one of those, so they are skipped undecoded.
void DecodingTextFiles::SkipUntilFieldEnd() {
  while (Fill(1) > 0) {
    const unsigned char b = buf_[pos_];
    if (b == ',' || b == kCr || b == kLf) return;
    ++pos_;
  }
}

bool DecodingTextFiles::ReadField(std::string& out) {
  for (;;) {
    if (Fill(1) == 0) return false;
    const unsigned char b = buf_[pos_];
    if (b != ' ' && b != kCr && b != kLf) break;
    ++pos_;
  }
  out.clear();
  if (buf_[pos_] == '"') {
    ++pos_;
    AppendUntil(out, [](unsigned char b) { return b == '"'; });
    if (Fill(1) > 0) ++pos_;  // the closing quote
    SkipUntilFieldEnd();
  } else {
    AppendUntil(out, [](unsigned char b) { return b == ',' || b == kCr || b == kLf; });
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
