// The time bound around a holder scan, and which open paths count as the target.
#include "in_use/holder_lookup_parts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace valmoro {
namespace {

using namespace std::chrono_literals;

TEST(ScanWithin, OneEntryPerProcessInPidOrder) {
  const std::vector<Holder> found = scan_within(10s, [](HolderSink& sink) {
    sink.add({"c.exe", 30});
    sink.add({"a.exe", 10});
    sink.add({"c again.exe", 30});
    sink.add({"b.exe", 20, true});  // this process, marked as its own
    EXPECT_TRUE(sink.has(30));
    EXPECT_FALSE(sink.has(40));
    EXPECT_FALSE(sink.stopped());
  });
  EXPECT_EQ(found, (std::vector<Holder>{{"a.exe", 10}, {"b.exe", 20, true}, {"c.exe", 30}}));
}

// A scan stuck in a call that does not return: the lookup still returns, with what was found
// before, and the scan learns that nobody waits for it any more.
TEST(ScanWithin, ReturnsWhatWasFoundWhenTheBoundPasses) {
  auto release = std::make_shared<std::promise<void>>();
  auto stopped_seen = std::make_shared<std::promise<bool>>();
  std::shared_future<void> released = release->get_future().share();
  std::future<bool> seen = stopped_seen->get_future();

  const std::vector<Holder> found = scan_within(50ms, [released, stopped_seen](HolderSink& sink) {
    sink.add({"first.exe", 5});
    released.wait();  // returns only once the lookup has returned
    sink.add({"late.exe", 6});
    stopped_seen->set_value(sink.stopped());
  });

  EXPECT_EQ(found, (std::vector<Holder>{{"first.exe", 5}}));
  release->set_value();
  EXPECT_TRUE(seen.get());
}

// A scan that throws has a bug: the caller, who waited for it, gets what it threw.
TEST(ScanWithin, AScanThatThrowsPassesItOn) {
  try {
    scan_within(10s, [](HolderSink& sink) {
      sink.add({"a.exe", 1});
      throw std::runtime_error("table unreadable");
    });
    ADD_FAILURE() << "nothing was thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "table unreadable");
  }
}

struct MatchCase {
  std::string_view path;
  bool for_file;
  bool for_folder;
};

TEST(AtOrBelow, TheTargetItselfOrWhatLiesBelowAFolder) {
  constexpr std::string_view kTarget = "\\\\?\\T:\\Work\\d";
  const MatchCase cases[] = {
      {"\\\\?\\T:\\Work\\d", true, true},
      {"\\\\?\\t:\\work\\D", true, true},  // Windows ignores case
      {"\\\\?\\T:\\Work\\d\\f.txt", false, true},
      {"\\\\?\\T:\\Work\\d\\sub\\g", false, true},
      {"\\\\?\\T:\\Work\\d:stream", true, true},
      {"\\\\?\\T:\\Work\\d2", false, false},  // a sibling whose name starts the same
      {"\\\\?\\T:\\Work\\d.txt", false, false},
      {"\\\\?\\T:\\Work", false, false},
      {"\\\\?\\T:\\Work\\", false, false},
      {"", false, false},
  };
  const auto ignoring_case = [](std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    }
    return true;
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(at_or_below<char>(c.path, kTarget, ":", ignoring_case), c.for_file);
    EXPECT_EQ(at_or_below<char>(c.path, kTarget, "\\:", ignoring_case), c.for_folder);
  }
  // An empty target names nothing, not everything.
  EXPECT_FALSE(at_or_below<char>("/a", "", "/", ignoring_case));
}

}  // namespace
}  // namespace valmoro
