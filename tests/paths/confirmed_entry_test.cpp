#include "paths/confirmed_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace valmoro {
namespace {

constexpr FileIdentity kConfirmed{1, {7}};
constexpr FileIdentity kOther{1, {8}};

// Each answer of the rule, against a path whose queries answer as the case says.
TEST(ConfirmedEntryTest, OnlyTheConfirmedEntryStillCounts) {
  struct Case {
    const char* what;
    bool has_identities;
    std::optional<FileIdentity> confirmed;
    std::optional<FileIdentity> now;
    bool there;
    bool expected;
  };
  const Case cases[] = {
      {"the same entry", true, kConfirmed, kConfirmed, true, true},
      {"another entry", true, kConfirmed, kOther, true, false},
      {"nothing there", true, kConfirmed, std::nullopt, false, false},
      {"one that now will not say", true, kConfirmed, std::nullopt, true, false},
      {"still one that will not say", true, std::nullopt, std::nullopt, true, true},
      {"one that says, where none did", true, std::nullopt, kOther, true, false},
      {"none, where none said", true, std::nullopt, std::nullopt, false, false},
      {"by path alone, there", false, std::nullopt, kOther, true, true},
      {"by path alone, gone", false, std::nullopt, kOther, false, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> asked;
    EntryQueries queries{[&](const std::string& path) {
      asked.push_back(path);
      return c.there;
    }};
    if (c.has_identities) {
      queries.identity = [&](const std::string& path) {
        asked.push_back(path);
        return c.now;
      };
    }
    EXPECT_EQ(still_confirmed("T:\\work\\x", c.confirmed, queries), c.expected) << c.what;
    for (const std::string& path : asked) EXPECT_EQ(path, "T:\\work\\x") << c.what;
  }
}

}  // namespace
}  // namespace valmoro
