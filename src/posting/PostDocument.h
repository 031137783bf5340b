#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Documents.h"

namespace postclock::posting {

// Whether a document shown is the post's: on the opened address's scheme and host, as the
// opened address itself is, or a page of its site it was sent on to (a compose page after a
// redirect). Case aside; the port and user info are not part of it.
bool IsPostDocument(std::string_view opened, std::string_view shown);

// What the browser tells of the post's page before the keys.
enum class DocumentCheck {
  Untold,       // nothing: the page's title alone decides
  Stale,        // only a look that began before the page showed
  Ready,        // the post's document, its focus in a text field
  Elsewhere,    // another site's document, or none
  NotEditable,  // the post's document, its focus not in a text field
};

// `freshSinceMs`: a look that began earlier could have seen the tab still loading.
DocumentCheck CheckDocument(const std::optional<platform::DocumentFacts>& facts, std::string_view opened,
                            std::int64_t freshSinceMs);

// The reason in the logs for a post whose keys never went because of `check`.
std::string WhyNotDocument(DocumentCheck check, const std::optional<platform::DocumentFacts>& facts);

}  // namespace postclock::posting
