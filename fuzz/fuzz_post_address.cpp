// PercentEncode and ComposePostAddress: the encoded parts hold only unreserved characters and
// %XX, decode back to the bytes given, and the address parts stand in it as written.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzUtil.h"
#include "posting/PostAddress.h"

namespace {

using fuzzutil::Check;

bool Unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int UpperHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the longest run of unreserved characters and %XX (uppercase hex) at the start of s,
// and says how many characters it took.
std::string DecodeRun(std::string_view s, std::size_t* used) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (Unreserved(s[i])) {
      out += s[i++];
    } else if (s[i] == '%' && i + 2 < s.size() && UpperHex(s[i + 1]) >= 0 && UpperHex(s[i + 2]) >= 0) {
      out += static_cast<char>(UpperHex(s[i + 1]) * 16 + UpperHex(s[i + 2]));
      i += 3;
    } else {
      break;
    }
  }
  *used = i;
  return out;
}

// An encoded part must decode whole, and a byte that needs no escape must not be escaped.
void CheckEncoding(std::string_view encoded, std::string_view raw) {
  std::size_t used = 0;
  Check(DecodeRun(encoded, &used) == raw, "encoded part does not decode to its bytes");
  Check(used == encoded.size(), "encoded part holds a character that is not unreserved or %XX");
  std::size_t expected = 0;
  for (char c : raw) expected += Unreserved(c) ? 1 : 3;
  Check(encoded.size() == expected, "an unreserved character was escaped");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string url1 = in.ConsumeRandomLengthString(200);
  const std::string link = in.ConsumeRandomLengthString(300);
  const std::string url2 = in.ConsumeRandomLengthString(200);
  const std::string text = in.ConsumeRemainingBytesAsString();

  CheckEncoding(postclock::posting::PercentEncode(text), text);

  // url1 + link + "&text=" + text + url2 + link, the link and the text encoded.
  const std::string address = postclock::posting::ComposePostAddress(url1, link, text, url2);
  std::string_view rest = address;
  Check(rest.substr(0, url1.size()) == url1, "address does not begin with the first part");
  rest.remove_prefix(url1.size());

  // An encoded link holds no "&", so the first one after the first part begins "&text=".
  std::size_t linkLength = 0;
  Check(DecodeRun(rest, &linkLength) == link, "first link does not decode to the link");
  const std::string_view encodedLink = rest.substr(0, linkLength);
  CheckEncoding(encodedLink, link);
  rest.remove_prefix(linkLength);
  Check(rest.substr(0, 6) == "&text=", "no &text= after the link");
  rest.remove_prefix(6);

  Check(rest.size() >= encodedLink.size() + url2.size(), "address too short for its tail");
  Check(rest.substr(rest.size() - encodedLink.size()) == encodedLink, "address does not end with the link");
  rest.remove_suffix(encodedLink.size());
  Check(rest.substr(rest.size() - url2.size()) == url2, "second part not before the last link");
  rest.remove_suffix(url2.size());
  CheckEncoding(rest, text);
  return 0;
}
