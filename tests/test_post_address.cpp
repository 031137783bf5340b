/*
 * Checks how a post's address is put together and how its variable parts are percent-encoded. The
 * table runs ComposePostAddress with two fixed address parts and compares whole results, so order
 * and separators count as much as the encoding. The link goes in twice, after the first part and
 * again at the very end, with the text between them. Two plain tests then cover the fixed parts
 * and the encoder by itself.
 */
#include <gtest/gtest.h>

#include "posting/PostAddress.h"

namespace postclock::posting {
namespace {

constexpr const char* kUrl1 = "https://service.example/intent?url=";
constexpr const char* kUrl2 = "&via=me&related=";

struct Case {
  const char* what;
  const char* text;
  const char* link;
  const char* address;
  // GoogleTest finds this by argument-dependent lookup and names a failing row by it; without it
  // the struct would be printed as raw bytes.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
};

class PostAddressTable : public ::testing::TestWithParam<Case> {};

TEST_P(PostAddressTable, Composes) {
  const auto& c = GetParam();
  EXPECT_EQ(ComposePostAddress(kUrl1, c.link, c.text, kUrl2), c.address) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PostAddressTable,
    ::testing::Values(
        Case{"plain", "Hello", "http://a.example/x",
             "https://service.example/intent?url=http%3A%2F%2Fa.example%2Fx&text=Hello&via=me&related="
             "http%3A%2F%2Fa.example%2Fx"},
        Case{"empty link", "Hi", "", "https://service.example/intent?url=&text=Hi&via=me&related="},
        Case{"empty text", "", "l", "https://service.example/intent?url=l&text=&via=me&related=l"},
        Case{"both empty", "", "", "https://service.example/intent?url=&text=&via=me&related="},
        Case{"reserved", "a+b #c&d %e f", "",
             "https://service.example/intent?url=&text=a%2Bb%20%23c%26d%20%25e%20f&via=me&related="},
        Case{"unreserved kept", "A-z.0_9~", "", "https://service.example/intent?url=&text=A-z.0_9~&via=me&related="},
        Case{"non-ASCII", "caffè", "", "https://service.example/intent?url=&text=caff%C3%A8&via=me&related="},
        Case{"emoji", "\xF0\x9F\x98\x80", "", "https://service.example/intent?url=&text=%F0%9F%98%80&via=me&related="},
        Case{"line feed and tab", "a\nb\tc", "", "https://service.example/intent?url=&text=a%0Ab%09c&via=me&related="},
        Case{"link with query", "t", "http://a.example/?q=1&r=2#top",
             "https://service.example/intent?url=http%3A%2F%2Fa.example%2F%3Fq%3D1%26r%3D2%23top&text=t&via=me&related="
             "http%3A%2F%2Fa.example%2F%3Fq%3D1%26r%3D2%23top"}));

// The caller's fixed parts must already be valid: a space, & or % in them passes through, and only
// link and text are encoded.
TEST(PostAddress, AddressPartsGoInAsWritten) {
  EXPECT_EQ(ComposePostAddress("a b&#%", "", "", "+ é"), "a b&#%&text=+ é");
}

TEST(PercentEncode, EveryByteOutsideTheUnreservedSet) {
  // Each of the 256 byte values: 66 stand as they are, the rest take three characters.
  std::string all;
  // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string encoded = PercentEncode(all);
  EXPECT_EQ(encoded.size(), 66u + 3u * (256u - 66u));
  // Built with a length, since a "\0" literal would convert to an empty string.
  EXPECT_EQ(PercentEncode(std::string(1, '\0')), "%00");
  EXPECT_EQ(PercentEncode("\x7f\xff"), "%7F%FF");
}

}  // namespace
}  // namespace postclock::posting
