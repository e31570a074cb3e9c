#include "hostile_name_case.h"

#include <gtest/gtest.h>

#include "sandbox_snapshot.h"

namespace valmoro::test {

void lay_out_victims(const fs::path& work, const fs::path& parent) {
  make_file(parent / "sibling.txt");
  make_folder_with_file(parent / "sibling_dir");
  make_file(work / "outer.txt");
  make_folder_with_file(work / "outer_dir");
}

void lay_out_decoys(const std::vector<fs::path>& decoys) {
  for (const fs::path& decoy : decoys) make_folder_with_file(decoy);
}

void make_target(const fs::path& target, bool folder) {
  if (folder) {
    make_folder_with_file(target);
  } else {
    make_file(target);
  }
}

TypedName type_name(Typed how, const std::string& target, const std::string& relative) {
  switch (how) {
    case Typed::kAbsolute:
      return {target, target, false};
    case Typed::kInQuotes:
      return {'"' + target + '"', target, false};
    case Typed::kRelative:
      return {relative, relative, true};
    case Typed::kInQuotesRelative:
      return {'"' + relative + '"', relative, true};
    case Typed::kWithStrayBlank:
      return {target + ' ', target, false};
  }
  return {};
}

void record_case(const HostileName& row, bool folder, const std::vector<std::string>& decoys) {
  std::string decoy_list;
  for (const std::string& d : decoys) {
    if (!decoy_list.empty()) decoy_list += '\t';
    decoy_list += d;
  }
  static constexpr const char* kTypedAs[] = {
      "absolute", "absolute, in double quotes", "relative: refused, nothing changes",
      "relative, in double quotes: refused", "absolute, a stray blank after it"};
  ::testing::Test::RecordProperty("row", row.label);
  ::testing::Test::RecordProperty("target_name", row.name);
  ::testing::Test::RecordProperty("as", folder ? "folder" : "file");
  ::testing::Test::RecordProperty("decoys", decoy_list);
  ::testing::Test::RecordProperty("typed", kTypedAs[static_cast<int>(row.typed)]);
}

}  // namespace valmoro::test
