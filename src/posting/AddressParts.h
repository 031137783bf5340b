#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace postclock::posting {

// The two parts of every post's address, as start-up reads them from Url.ini, trimmed; an empty
// one stands for one not read.
struct AddressParts {
  std::string first, second;
};

// What becomes of every post while Url.ini has a problem: dispatch opens nothing that would
// reach the service as another address or a file name.
inline constexpr std::string_view kNoPostOpened = "no post is opened, each is logged in Errors.db instead";

// What is wrong with the two address parts as start-up reads them from Url.ini (`read` fields,
// each before trimming), each in a few words ("the second address part is missing"); empty
// when nothing is.
std::vector<std::string> AddressPartsProblems(int read, std::string_view first, std::string_view second);

}  // namespace postclock::posting
