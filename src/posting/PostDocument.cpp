/*
 * Decides whether the page a browser shows belongs to the post, and words the reason when it does
 * not. CheckDocument compares the origins of the opened and the shown address through
 * IsPostDocument, and WhyNotDocument turns its result into text for the logs. Nothing is kept
 * between calls.
 */
#include "posting/PostDocument.h"

#include <algorithm>
#include <cctype>

namespace postclock::posting {

namespace {

struct Origin {
  std::string scheme, host;
};

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The scheme and host of an absolute address; nullopt for anything else.
std::optional<Origin> OriginOf(std::string_view address) {
  const auto colon = address.find("://");
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view authority = address.substr(colon + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // "user@host": what follows the last @ is the host, whatever the user part pretends.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  if (!host.empty() && host.front() == '[') {
    // The colons inside an IPv6 host are no port: "[::1]:8080" gives "[::1]". Without the closing
    // bracket, npos + 1 wraps to 0, the host is empty and the address has no origin.
    host = host.substr(0, host.find(']') + 1);
  } else if (const auto port = host.rfind(':'); port != std::string_view::npos) {
    host = host.substr(0, port);
  }
  if (host.empty()) return std::nullopt;
  return Origin{Lower(address.substr(0, colon)), Lower(host)};
}

}  // namespace

bool IsPostDocument(std::string_view opened, std::string_view shown) {
  const auto a = OriginOf(opened);
  const auto b = OriginOf(shown);
  // Two addresses without an origin do not match, even when they are equal. Hosts must be the same
  // in full, so a subdomain counts as another site.
  return a && b && a->scheme == b->scheme && a->host == b->host;
}

DocumentCheck CheckDocument(const std::optional<platform::DocumentFacts>& facts, std::string_view opened,
                            std::int64_t freshSinceMs) {
  if (!facts) return DocumentCheck::Untold;
  // Age is tested before the address, so that an old look is not reported as another site. With
  // freshSinceMs 1000, a look asked at 999 is stale and one at 1000 counts.
  if (facts->askedAtMs < freshSinceMs) return DocumentCheck::Stale;
  if (!IsPostDocument(opened, facts->address)) return DocumentCheck::Elsewhere;
  return facts->editableFocus ? DocumentCheck::Ready : DocumentCheck::NotEditable;
}

std::string WhyNotDocument(DocumentCheck check, const std::optional<platform::DocumentFacts>& facts) {
  switch (check) {
    case DocumentCheck::Elsewhere: {
      if (!facts || facts->address.empty()) return "the browser showed no page in front";
      // An address without a host, such as "about:blank", has no origin and is named whole.
      const auto origin = OriginOf(facts->address);
      return "the page in front was another site's (" + (origin ? origin->host : facts->address) + ")";
    }
    case DocumentCheck::NotEditable:
      return "its page had no text field in focus";
    case DocumentCheck::Stale:
      return "the browser did not say which page was in front";
    case DocumentCheck::Untold:
    case DocumentCheck::Ready:
      break;
  }
  return {};
}

}  // namespace postclock::posting
