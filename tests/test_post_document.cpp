#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SimFixture.h"
#include "posting/PostDocument.h"

// Where the browser tells its documents (the accessibility bus), the keys go only to the post's
// document with a text field in focus, and the document moving on is the proof of submission.
namespace postclock::testing {
namespace {

using platform::DocumentFacts;
using platform::FocusInfo;

TEST(PostDocumentSite, TheOpenedSchemeAndHostOnly) {
  const std::string opened = "https://service.example/intent?text=Hi&url=x";
  struct Row {
    const char* shown;
    bool post;
  };
  const Row rows[] = {
      {"https://service.example/intent?text=Hi&url=x", true},
      {"https://service.example/compose/post", true},  // sent on within the site
      {"HTTPS://Service.Example/intent", true},
      {"https://service.example:443/intent", true},
      {"https://user@service.example/intent", true},
      {"https://login.example/signin?next=service.example", false},
      {"http://service.example/intent", false},
      {"https://service.example.login.example/intent", false},
      {"https://service.example@login.example/intent", false},  // the host is after the @
      {"https://login.example/service.example", false},
      {"about:blank", false},
      {"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(posting::IsPostDocument(opened, row.shown), row.post) << row.shown;
  EXPECT_FALSE(posting::IsPostDocument("not an address", "not an address"));
}

constexpr std::uint64_t kBrowserWindow = 0x1400007;
constexpr std::int64_t kBrowserPid = 6200;
constexpr const char* kCompose = "https://service.example/intent";

FocusInfo Browser(const std::string& title) { return {kBrowserWindow, title, kBrowserPid, "chromium", "Chromium"}; }

struct Step {
  std::int64_t atMs;                      // after the open
  std::optional<DocumentFacts> document;  // nullopt: the browser tells nothing
};

struct Case {
  const char* what;
  std::vector<Step> steps;
  std::optional<std::int64_t> keysAtMs;  // after the open; nullopt: none, and the post logged
  std::string reason;                    // in History.db when no key went
  std::int64_t lagMs = 0;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
};

class DocumentFixture : public SimFixture {
 protected:
  std::int64_t Open() {
    WriteData("Url.ini", "https://service.example/intent?url=,&related=\r\n");
    Boot();
    form->Scan.Start();
    form->Scan.ScanTimer.SetEnabled(false);
    sim->handlerNames = {"chromium"};
    sim->focus = Browser("Reading - Chromium");
    const std::int64_t openedAt = sim->NowMs();
    sim->Event([&] { form->Posting.Dispatch({"Hello", "http://a.example/"}); });
    // The page's title says it is the post's from +1 s.
    sim->RunUntil(openedAt + 300);
    sim->focus = Browser("Untitled - Chromium");
    sim->RunUntil(openedAt + 1000);
    sim->focus = Browser("Compose");
    return openedAt;
  }
};

class PostDocument : public DocumentFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(PostDocument, KeysGoOnlyToThePostsDocumentWithATextFieldInFocus) {
  const Case& c = GetParam();
  const std::int64_t openedAt = Open();
  sim->documentLagMs = c.lagMs;
  for (const Step& step : c.steps) {
    sim->RunUntil(openedAt + step.atMs);
    if (step.document)
      sim->documents[kBrowserPid] = *step.document;
    else
      sim->documents.erase(kBrowserPid);
  }
  sim->RunUntil(openedAt + 36000);
  ASSERT_FALSE(sim->followed.empty());
  EXPECT_EQ(sim->followed.front(), kBrowserPid) << "the documents of the post's window's process";
  EXPECT_EQ(sim->followed.back(), 0) << "nothing is looked at once the post is done";
  if (c.keysAtMs) {
    ASSERT_FALSE(sim->sent.empty()) << c.what << ": " << ReadData("History.db");
    EXPECT_EQ(sim->sent.front().atMs - openedAt, *c.keysAtMs) << c.what;
  } else {
    EXPECT_TRUE(sim->sent.empty()) << c.what;
    EXPECT_EQ(ReadData("Errors.db"), "Hello\thttp://a.example/\r\n") << c.what;
    EXPECT_NE(ReadData("History.db").find(c.reason), std::string::npos) << c.what << ": " << ReadData("History.db");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Told, PostDocument,
    ::testing::Values(
        Case{"nothing told: the title decides", {}, 5000, ""},
        Case{"the compose page, its field in focus", {{0, DocumentFacts{kCompose, true}}}, 5000, ""},
        Case{"sent on within the site", {{0, DocumentFacts{"https://service.example/compose", true}}}, 5000, ""},
        Case{"a sign-in page of another site",
             {{0, DocumentFacts{"https://login.example/signin", true}}},
             {},
             "the page in front was another site's (login.example)"},
        Case{"no document in the frame in front", {{0, DocumentFacts{"", false}}}, {}, "no page in front"},
        Case{"the field takes the focus late",
             {{0, DocumentFacts{kCompose, false}}, {9000, DocumentFacts{kCompose, true}}},
             9250,
             ""},
        Case{"the field never in focus", {{0, DocumentFacts{kCompose, false}}}, {}, "no text field in focus"},
        // A look that began before the page's title could have seen the tab loading.
        Case{"looks too slow to trust", {{0, DocumentFacts{kCompose, true}}}, {}, "did not say", 1500},
        Case{"looks a little behind", {{0, DocumentFacts{kCompose, true}}}, 5000, "", 900}));

// After the keys: what the document does is the proof, whatever the title does.
struct Proof {
  const char* what;
  const char* after;  // the document's address once Enter went; empty: none shown
  const char* title;  // the window's title then
  bool sent;          // else not confirmed
  friend void PrintTo(const Proof& p, std::ostream* os) { *os << p.what; }
};

class DocumentProof : public DocumentFixture, public ::testing::WithParamInterface<Proof> {};

TEST_P(DocumentProof, TheDocumentMovingOnIsTheProof) {
  const Proof& p = GetParam();
  const std::int64_t openedAt = Open();
  sim->documents[kBrowserPid] = {kCompose, true};
  sim->onSent = [&](const sim::SimDesktop::Sent& sent) {
    if (sent.actions.empty() || sent.actions[0].name != "Return") return;
    sim->documents[kBrowserPid] = {p.after, false};
    sim->focus = Browser(p.title);
  };
  sim->RunUntil(openedAt + 20000);
  ASSERT_FALSE(sim->sent.empty());
  const std::string outcome = p.sent ? "\tsent\t" : "\tnot confirmed\t";
  EXPECT_NE(ReadData("History.db").find(outcome), std::string::npos) << ReadData("History.db");
  EXPECT_EQ(ReadData("Errors.db").empty(), p.sent) << ReadData("Errors.db");
}

INSTANTIATE_TEST_SUITE_P(
    AfterEnter, DocumentProof,
    ::testing::Values(Proof{"posted, the title unchanged", "https://service.example/home", "Compose", true},
                      Proof{"the document went", "", "Compose", true},
                      Proof{"a page that retitles itself, its document where it was", kCompose, "(1) Compose", false}));

}  // namespace
}  // namespace postclock::testing
