#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "base/owned_handle_posix.h"
#include "paths/path_form.h"
#include "paths/tree_for_tools.h"
#include "paths/tree_walk_posix.h"

namespace valmoro {
namespace {

class ForTools : public TreeVisitor {
 public:
  explicit ForTools(TreeForTools& found) : found_(found) {}

  // Each name is looked at once for what the plain path of a Windows folder would miss, so that
  // the workbench decides as the exe does.
  void listed(const std::string& name, const WalkPlace& place) override {
    ++found_.entries;
    found_.needs_extended_form =
        found_.needs_extended_form || plain_form_misses(name, place.plain_units);
  }

  // A link, and the name of a file with others, go as names: unlinkat changes nothing of what
  // they lead to or name.
  std::error_code not_folder(const WalkFolder& parent, const std::string& name,
                             const WalkPlace& place) override {
    struct stat st;
    if (::fstatat(parent.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return {errno, std::system_category()};
    const bool shared = !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && st.st_nlink > 1;
    if (!S_ISLNK(st.st_mode) && !shared) return {};
    if (::unlinkat(parent.fd, name.c_str(), 0) == 0) {
      --found_.entries;
      return {};
    }
    const std::error_code error(errno, std::system_category());
    if (shared && found_.kept_with_other_names.empty()) found_.kept_with_other_names = place.path;
    return error;
  }

 private:
  TreeForTools& found_;
};

}  // namespace

bool prepare_tree_for_tools(const std::string& folder, TreeForTools* findings,
                            const AfterListing& after_listing) {
  TreeForTools found;
  ForTools visitor(found);
  TreeWalk walk(visitor, WalkErrors::kGoOn, after_listing);
  // The folder given is opened with O_NOFOLLOW too: a link given is not walked.
  const Descriptor root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (root.valid())
    walk.walk_folder(root.get(), without_trailing_separators(folder, PathSyntax::kPosix));
  if (findings != nullptr) *findings = found;
  return root.valid() && walk.failures() == 0;
}

}  // namespace valmoro
