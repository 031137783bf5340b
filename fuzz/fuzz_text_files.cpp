// PosixTextFiles reading against a plain reference model over the same bytes: a UTF-8 byte-order
// mark at the start is skipped, lines end at CR LF, a lone CR or a lone LF, a line or field that
// is not UTF-8 reads as Windows-1252, fields follow the field rule; every call moves on or fails, and a failed
// call changes nothing it was given. The schedule check's splitter of in-memory text (NextLine)
// must divide the file into the same lines.
//
// Input: byte 0 from 192 up pads the file so that the rest begins 1 to 64 bytes before the end of
// the reader's first buffer (below 192: no padding, which keeps most runs fast); byte 1 picks the
// calls, bit k for call k mod 8 (0 a line, 1 two fields); the other bytes are the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzUtil.h"
#include "platform/Utf8.h"
#include "platform/LineEnds.h"
#include "platform/posix/PosixTextFiles.h"

namespace {

using fuzzutil::Check;

const std::string kSentinel = "\x01untouched";

// The Unicode characters of Windows-1252's bytes 80 to 9F; 0 where the code page leaves a byte
// undefined, which then stands for its Latin-1 character.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendCodePoint(std::string& out, char32_t c) {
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

// The program's text of a line or a field: well-formed UTF-8 as it is; anything else read whole
// as Windows-1252.
std::string Decode(std::string_view bytes) {
  if (fuzzutil::SplitUtf8(bytes, nullptr)) return std::string(bytes);
  std::string out;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    const char16_t high = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : 0;
    AppendCodePoint(out, high ? high : c);
  }
  return out;
}

// The program's text of the whole file, line by line, with each line end as it was written.
std::string DecodeByLines(std::string_view file, std::size_t from) {
  std::string out(file.substr(0, from));
  while (from < file.size()) {
    std::size_t end = file.find_first_of("\r\n", from);
    if (end == std::string_view::npos) end = file.size();
    out += Decode(file.substr(from, end - from));
    std::size_t after = end;
    if (after < file.size() && file[after++] == '\r' && after < file.size() && file[after] == '\n') ++after;
    out.append(file.substr(end, after - end));
    from = after;
  }
  return out;
}

class Model {
 public:
  explicit Model(std::string_view file) : file_(file), pos_(file.starts_with("\xEF\xBB\xBF") ? 3 : 0) {}

  bool AtEnd() const { return pos_ == file_.size(); }
  std::size_t Pos() const { return pos_; }

  std::optional<std::string> ReadLine() {
    if (AtEnd()) return std::nullopt;
    const std::size_t end = Find("\r\n");
    std::string line = Decode(file_.substr(pos_, end - pos_));
    pos_ = end;
    if (pos_ < file_.size() && file_[pos_++] == '\r' && pos_ < file_.size() && file_[pos_] == '\n') ++pos_;
    return line;
  }

  std::optional<std::string> ReadField() {
    while (pos_ < file_.size() && (file_[pos_] == ' ' || file_[pos_] == '\r' || file_[pos_] == '\n')) ++pos_;
    if (AtEnd()) return std::nullopt;
    std::string field;
    if (file_[pos_] == '"') {
      ++pos_;
      const std::size_t quote = Find("\"");
      field = Decode(file_.substr(pos_, quote - pos_));
      pos_ = quote < file_.size() ? quote + 1 : quote;
      pos_ = Find(",\r\n");
    } else {
      const std::size_t end = Find(",\r\n");
      field = Decode(file_.substr(pos_, end - pos_));
      pos_ = end;
    }
    if (pos_ < file_.size() && file_[pos_] == ',') ++pos_;
    return field;
  }

 private:
  std::size_t Find(std::string_view any) const {
    const std::size_t at = file_.find_first_of(any, pos_);
    return at == std::string_view::npos ? file_.size() : at;
  }

  std::string_view file_;
  std::size_t pos_;
};

// With lines alone: the lines with their line ends put back are the whole text of the file.
void CheckReconstructs(std::string_view decoded, const std::string& lines, std::size_t* at) {
  Check(decoded.substr(*at, lines.size()) == lines, "line is not the next text of the file");
  Check(lines.find_first_of("\r\n") == std::string::npos, "line holds a CR or an LF");
  *at += lines.size();
  if (decoded.substr(*at, 2) == "\r\n")
    *at += 2;
  else if (decoded.substr(*at, 1) == "\r" || decoded.substr(*at, 1) == "\n")
    *at += 1;
  else
    Check(*at == decoded.size(), "line ends with something other than CR LF, CR, LF or the end");
}

int MemFd() {
  static const int fd = memfd_create("postclock-fuzz", MFD_CLOEXEC);
  Check(fd >= 0, "memfd_create failed");
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned calls = data[1];
  std::string file;
  if (data[0] >= 192) file.assign(postclock::posix::PosixTextFiles::kBufferSize - (data[0] - 191u), 'x');
  file.append(reinterpret_cast<const char*>(data + 2), size - 2);

  const int fd = MemFd();
  Check(pwrite(fd, file.data(), file.size(), 0) == static_cast<ssize_t>(file.size()), "pwrite failed");
  Check(ftruncate(fd, static_cast<off_t>(file.size())) == 0, "ftruncate failed");

  static postclock::posix::PosixTextFiles files;
  Check(files.OpenInput("/proc/self/fd/" + std::to_string(fd)), "OpenInput refused the file");
  Check(!files.OpenInput("/proc/self/fd/" + std::to_string(fd)), "file number 1 opened twice");

  Model model(file);
  const std::string decoded = DecodeByLines(file, model.Pos());
  // The mark is valid UTF-8, so it stands decoded as it was written.
  std::size_t rebuilt = model.Pos();
  std::size_t splitAt = model.Pos();
  const std::string_view whole(file);
  std::string line = kSentinel, first = kSentinel, second = kSentinel;
  // Every call that succeeds reads at least one byte, so this many calls always reach the end.
  const std::size_t maxCalls = file.size() + 1;
  for (std::size_t k = 0;; ++k) {
    Check(k <= maxCalls, "reading does not come to an end");
    const auto atEnd = files.AtEnd();
    Check(atEnd.has_value() && *atEnd == model.AtEnd(), "AtEnd differs from the model");
    const std::size_t before = model.Pos();

    bool ok;
    if (((calls >> (k % 8)) & 1) == 0) {
      line = kSentinel;
      ok = files.ReadLine(line);
      const auto expected = model.ReadLine();
      Check(ok == expected.has_value(), "ReadLine succeeds or fails unlike the model");
      Check(line == (ok ? *expected : kSentinel), "ReadLine differs from the model");
      if (ok && calls == 0) {
        CheckReconstructs(decoded, line, &rebuilt);
        Check(splitAt < whole.size() && Decode(postclock::platform::NextLine(whole, splitAt)) == line,
              "NextLine divides the file otherwise");
      }
    } else {
      first = second = kSentinel;
      const int n = files.ReadTwoFields(first, second);
      const auto e1 = model.ReadField();
      const auto e2 = e1 ? model.ReadField() : std::nullopt;
      Check(n == (e1 ? 1 : 0) + (e2 ? 1 : 0), "ReadTwoFields delivers another count than the model");
      Check(first == (e1 ? *e1 : kSentinel), "first field differs from the model");
      Check(second == (e2 ? *e2 : kSentinel), "second field differs from the model");
      ok = n == 2;
    }
    if (!ok) break;
    Check(model.Pos() > before, "a call succeeded without reading");
  }
  Check(model.AtEnd() && files.AtEnd() == std::optional<bool>(true), "reading stopped before the end");
  line = kSentinel;
  Check(!files.ReadLine(line) && line == kSentinel, "ReadLine at the end succeeded or changed the line");
  if (calls == 0) {
    Check(rebuilt == decoded.size(), "lines do not cover the whole file");
    Check(splitAt == whole.size(), "NextLine finds more lines than the reader");
  }

  files.CloseAll();
  Check(!files.AtEnd().has_value(), "AtEnd on a closed file");
  Check(!files.ReadLine(line), "ReadLine on a closed file");

  // The lines handed over undecoded, once decoded, are the model's lines.
  Check(files.OpenInput("/proc/self/fd/" + std::to_string(fd)), "OpenInput refused the file again");
  Model raw(file);
  bool same = true;
  Check(files.ReadRawLines([&](std::string_view bytes) {
    std::string text;
    files.AppendDecoded(text, bytes);
    const auto expected = raw.ReadLine();
    same = same && expected && *expected == text;
    return true;
  }),
        "ReadRawLines refused an open file");
  Check(same && raw.AtEnd(), "ReadRawLines differs from the model");
  files.CloseAll();
  return 0;
}
