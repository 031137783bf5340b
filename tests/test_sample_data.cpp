// The sample data folder that the build puts next to the program: its Url.ini must load as
// the two address parts it was written as, line ends and all.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SimFixture.h"
#include "posting/PostAddress.h"

namespace postclock::testing {
namespace {

const std::filesystem::path kSampleData = std::filesystem::path(__FILE__).parent_path().parent_path() / "Data";

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using SampleData = SimFixture;

TEST_F(SampleData, UrlIniLoadsAsTwoAddressPartsThatMakeAWellFormedPostAddress) {
  WriteData("Url.ini", ReadFile(kSampleData / "Url.ini"));
  MainWindow& f = Boot();
  EXPECT_EQ(f.Posting.addressParts().first, "https://service.example/compose?url=");
  EXPECT_EQ(f.Posting.addressParts().second, "&via=postclock&original_referer=");
  EXPECT_EQ(posting::ComposePostAddress(f.Posting.addressParts().first, "https://a.example/p", "Hi",
                                        f.Posting.addressParts().second),
            "https://service.example/compose?url=https%3A%2F%2Fa.example%2Fp&text=Hi"
            "&via=postclock&original_referer=https%3A%2F%2Fa.example%2Fp");
}

}  // namespace
}  // namespace postclock::testing
