// What the walk's look at each name costs, alone: every name under the folder it is given,
// checked by plain_form_misses as the walk checks it (the system's wide names on Windows, UTF-8
// natively), many times over. Prints the milliseconds one pass over all the names takes (the
// median of the passes), and the number of names; fails when a check answers yes, since the
// tree is meant to hold plain names only, or when there are no names.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "paths/path_form.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  const int passes = argc == 3 ? std::atoi(argv[2]) : 101;
  if (passes < 1) return 2;
  // The names one after the other in one text, as the walk finds them in its listing buffer.
  using Text = std::filesystem::path::string_type;
  using View = std::basic_string_view<Text::value_type>;
  Text all;
  std::vector<std::pair<std::size_t, std::size_t>> names;  // where each starts, and its length
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(argv[1], ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const Text name = it->path().filename().native();
    names.emplace_back(all.size(), name.size());
    all += name;
  }
  if (names.empty()) return 1;
  std::vector<double> ms;
  std::size_t missed = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [at, length] : names) {
      const View name = View(all).substr(at, length);
      missed += valmoro::plain_form_misses(name, 40 + length) ? 1 : 0;
    }
    const auto end = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  if (missed != 0) return 1;
  std::sort(ms.begin(), ms.end());
  std::printf("%.4f %zu\n", ms[ms.size() / 2], names.size());
  return 0;
}
