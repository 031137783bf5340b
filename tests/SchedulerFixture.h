#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "SimFixture.h"

namespace postclock::testing {

// The program with a schedule, started at 12:00:00 with a browser in front that opens every
// address in a new tab, so that the keys of each submission go out.
class SchedulerFixture : public SimFixture {
 protected:
  static constexpr std::uint64_t kBrowserWindow = 0x1400007;
  // The browser's window showing a page titled `title`.
  static platform::FocusInfo BrowserTab(const std::string& title) {
    return {kBrowserWindow, title + " - Browser", 6200, "browser", "Browser"};
  }
  static constexpr const char* kUrl1 = "https://svc.test/share?url=";
  static constexpr const char* kUrl2 = "&via=pc&u=";

  // The lines of a schedule, each ended by CR LF.
  static std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
  }

  void BootWith(const std::string& schedule) {
    WriteData("Url.ini", std::string("\"") + kUrl1 + "\",\"" + kUrl2 + "\"\r\n");
    WriteData("Scheduled.db", schedule);
    Boot();
    sim->handlerNames = {"browser"};
    sim->focus = BrowserTab("Start page");
  }
  void BootAndStart(const std::string& schedule) {
    BootWith(schedule);
    form->StartButton.Click();
  }

  // Runs to `ms` after 12:00:00; each address opened comes up in a new browser tab, which shows
  // the browser's bare name while it loads and its page `stepMs` later; the page turns to a
  // result when Enter reaches it. Runs over hours take longer steps.
  void RunUntil(std::int64_t ms, std::int64_t stepMs = 100) {
    const std::int64_t end = kStartMs + ms;
    while (sim->NowMs() < end) {
      sim->RunUntil(std::min(end, sim->NowMs() + stepMs));
      if (loading_) {
        loading_ = false;
        sim->focus = BrowserTab("Post " + std::to_string(tabs_));
      }
      if (sim->opened.size() > tabs_) {
        tabs_ = sim->opened.size();
        sim->focus = platform::FocusInfo{kBrowserWindow, "Browser", 6200, "browser", "Browser"};
        loading_ = true;
      }
      for (; keysSeen_ < sim->sent.size(); ++keysSeen_)
        if (!sim->sent[keysSeen_].actions.empty() && sim->sent[keysSeen_].actions.front().name == "Return" &&
            sim->focus && sim->focus->window == kBrowserWindow)
          sim->focus = BrowserTab("Posted " + std::to_string(tabs_));
    }
  }

  // The post text of each opened address, in order (texts in these tests need no escaping).
  std::vector<std::string> OpenedTexts() const {
    std::vector<std::string> texts;
    for (const auto& o : sim->opened) {
      const auto from = o.target.find("&text=");
      const auto to = o.target.find(kUrl2);
      texts.push_back(from == std::string::npos || to == std::string::npos ? "?"
                                                                           : o.target.substr(from + 6, to - from - 6));
    }
    return texts;
  }
  // When each address was opened, in ms after 12:00:00.
  std::vector<std::int64_t> OpenedAt() const {
    std::vector<std::int64_t> at;
    for (const auto& o : sim->opened) at.push_back(o.atMs - kStartMs);
    return at;
  }
  // The rejected and missed posts, one "text<TAB>link" per line.
  std::string ErrorLog() const { return ReadData("Errors.db"); }

 private:
  std::size_t tabs_ = 0;
  bool loading_ = false;
  std::size_t keysSeen_ = 0;
};

}  // namespace postclock::testing
