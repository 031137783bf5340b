#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace postclock::check {

// What is wrong with the two address parts as start-up reads them from Url.ini (`read` fields,
// each before trimming); empty when nothing is.
std::vector<std::string> AddressPartsProblems(int read, std::string_view first, std::string_view second);

}  // namespace postclock::check
