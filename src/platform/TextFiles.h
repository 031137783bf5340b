#pragma once

#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace postclock::platform {

// The sequential text-file facility on file number 1, the only number the program uses.
// Files hold text in UTF-8; a line that is not all UTF-8 is read by the system's rule for such
// lines (platform/Utf8.h, DecodeLegacyLine). A line ends at CR LF, at a lone CR or at a lone LF, so
// that files from either desktop read alike, and a UTF-8 byte-order mark at the start of a file
// is skipped (platform/LineEnds.h). Written lines end with CR LF. Every operation that fails has
// no other effect and reports false / nullopt.
class TextFiles {
 public:
  virtual ~TextFiles() = default;
  // Fails when the file or its folder is missing, or file number 1 is already open.
  virtual bool OpenInput(const std::string& path) = 0;
  // Creates a missing file; fails when its folder is missing or file number 1 is open.
  virtual bool OpenAppend(const std::string& path) = 0;
  // True once nothing is left to read (at once for an empty file; a final line end leaves no
  // empty line behind). nullopt when file number 1 is not open for input.
  virtual std::optional<bool> AtEnd() = 0;
  // The characters up to the next line end, without it. Reuses the capacity of `line`.
  virtual bool ReadLine(std::string& line) = 0;
  // Hands each line still to read to `visit` as its bytes stand in the file, not decoded (see
  // AppendDecoded) and without its line end, until `visit` returns false or the file ends.
  // Lines end as for ReadLine. It lets a reader pass over most lines without copying them.
  // False, with nothing read, when file number 1 is not open for input or the platform reads
  // only line by line; ReadLine then does.
  virtual bool ReadRawLines(const std::function<bool(std::string_view line)>& visit) {
    (void)visit;
    return false;
  }
  // Appends a line from ReadRawLines to `out` decoded as ReadLine would have read it.
  virtual void AppendDecoded(std::string& out, std::string_view raw) const { out.append(raw); }
  // How a line that is not all UTF-8 is read, in words that follow "read" ("as Windows-1252").
  virtual std::string LegacyReading() const { return "in the system's 8-bit code page"; }
  // Reads two comma-separated fields (a field in double quotes may hold commas); returns how
  // many were delivered, 0 to 2: the first field read is delivered even when the second fails.
  virtual int ReadTwoFields(std::string& first, std::string& second) = 0;
  // Writes `line` followed by CR LF to a file open for append. When it cannot all be written
  // the file is left as it was before the call.
  virtual bool PrintLine(std::string_view line) = 0;
  // Closes every open file; with none open nothing happens.
  virtual void CloseAll() = 0;
  // Why the last operation that failed did, in a few words ("Permission denied"); empty when
  // it cannot be told.
  virtual std::string LastError() const { return {}; }

  // What tells one version of a file from another without reading it: which file the path
  // names, its size and its last modification and status change. nullopt when there is none.
  struct Stamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0, changedNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  // Leaves file number 1 as it is.
  virtual std::optional<Stamp> StampOf(const std::string& path) const = 0;
};

}  // namespace postclock::platform
