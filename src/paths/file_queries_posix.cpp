#include "paths/file_queries.h"

#include <filesystem>
#include <system_error>

namespace valmoro {

// status() follows links, so a dangling link is "not found"; a failed query answers no.
bool path_exists(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(status);
}

bool path_is_link(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  return !ec && std::filesystem::is_symlink(status);
}

bool link_acts_on_destination(const std::string& /*path*/) { return false; }

bool path_is_dir(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  return !ec && std::filesystem::is_directory(status);
}

PathSyntax native_path_syntax() { return PathSyntax::kPosix; }

}  // namespace valmoro
