// The file system that serves the embedded scripts, as Tcl's own commands see it: the files
// read back byte for byte, folders list and glob, nothing can be written or removed, a path
// that climbs out of the root stays ours (and names nothing), and the package paths hold no
// folder on disk.
#include "tk/embedded_fs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tk/embedded_files.h"
#include "tk/tk_root.h"

namespace valmoro {
namespace {

const std::string kTkdnd = embedded_path("lib/tkdnd2.9.5");

std::string shown(const std::vector<TclObj>& words) {
  std::string text;
  for (const TclObj& word : words) text += word.str() + " ";
  return text;
}

std::string_view embedded_data(std::string_view inside) {
  for (const EmbeddedFile& file : embedded_files()) {
    if (file.path == inside) return file.data;
  }
  return {};
}

TEST(EmbeddedFs, FilesReadBackAsBuiltIn) {
  TkRoot root;
  for (const char* inside : {"lib/tkdnd2.9.5/tkdnd.tcl", "lib/tkdnd2.9.5/pkgIndex.tcl"}) {
    const std::string path = embedded_path(inside);
    const std::string_view data = embedded_data(inside);
    ASSERT_FALSE(data.empty()) << inside;
    root.call({"set", "f", root.call({"open", path, "rb"})});
    EXPECT_EQ(root.call({"read", root.get_var("f")}).str(), data) << inside;
    root.call({"seek", root.get_var("f"), 3});
    EXPECT_EQ(root.call({"read", root.get_var("f"), 4}).str(), data.substr(3, 4)) << inside;
    root.call({"close", root.get_var("f")});
    EXPECT_EQ(root.call({"file", "size", path}).str(), std::to_string(data.size()));
  }
}

TEST(EmbeddedFs, AnswersTclsQuestionsAboutPaths) {
  TkRoot root;
  struct Case {
    std::vector<TclObj> words;
    std::string expected;
  };
  const Case cases[] = {
      {{"file", "isfile", kTkdnd + "/tkdnd.tcl"}, "1"},
      {{"file", "isdirectory", kTkdnd}, "1"},
      {{"file", "isdirectory", embedded_path("")}, "1"},
      {{"file", "exists", kTkdnd + "/no such.tcl"}, "0"},
      {{"file", "readable", kTkdnd + "/tkdnd.tcl"}, "1"},
      {{"file", "writable", kTkdnd + "/tkdnd.tcl"}, "0"},
      {{"file", "dirname", kTkdnd + "/tkdnd.tcl"}, kTkdnd},
      {{"file", "join", kTkdnd, "tkdnd.tcl"}, kTkdnd + "/tkdnd.tcl"},
      {{"file", "normalize", kTkdnd + "/./x/../tkdnd.tcl"}, kTkdnd + "/tkdnd.tcl"},
      {{"file", "pathtype", kTkdnd}, "absolute"},
      // Above the root is still below it: nothing there, and nothing on disk is asked.
      {{"file", "exists", embedded_path("../") + kTkdnd.substr(1) + "/tkdnd.tcl"}, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(root.call(c.words).str(), c.expected) << shown(c.words);
  }
  const std::vector<std::string> scripts =
      root.list(root.call({"glob", "-directory", kTkdnd, "-tails", "tkdnd*.tcl"}));
  for (const char* name : {"tkdnd.tcl", "tkdnd_generic.tcl", "tkdnd_windows.tcl"}) {
    EXPECT_NE(std::find(scripts.begin(), scripts.end(), name), scripts.end()) << name;
  }
  EXPECT_EQ(root.list(root.call({"file", "system", kTkdnd}))[0], "valmoro-embedded");
}

// On Windows the system encoding (cp936 in the tests' Chinese prefix) comes from the embedded
// encodings; without them Tcl would fall back to one that has no Chinese.
TEST(EmbeddedFs, TheSystemEncodingHoldsChinese) {
  TkRoot root;
  const TclObj system = root.call({"encoding", "system"});
  const TclObj bytes = root.call({"encoding", "convertto", system, "中文"});
  EXPECT_EQ(root.call({"encoding", "convertfrom", system, bytes}).str(), "中文") << system.str();
}

TEST(EmbeddedFs, RefusesEveryChange) {
  TkRoot root;
  const std::string file = kTkdnd + "/tkdnd.tcl";
  for (const std::vector<TclObj>& words : std::vector<std::vector<TclObj>>{
           {"open", file, "w"},
           {"open", file, "a"},
           {"open", kTkdnd + "/new.tcl", "w"},
           {"file", "delete", file},
           {"file", "mkdir", kTkdnd + "/new"},
           {"file", "rename", file, kTkdnd + "/moved.tcl"},
           {"load", kTkdnd + "/tkdnd.tcl"},
       }) {
    EXPECT_THROW(root.call(words), TclError) << shown(words);
  }
  EXPECT_EQ(root.call({"file", "isfile", file}).str(), "1");
  EXPECT_EQ(root.call({"file", "exists", kTkdnd + "/new.tcl"}).str(), "0");
}

TEST(EmbeddedFs, PackagesComeOnlyFromTheLibrariesAndTheEmbeddedFolder) {
  TkRoot root;
  const std::string library = root.call({"info", "library"}).str();
  const std::string parent = root.call({"file", "dirname", library}).str();
  const std::string tk = root.get_var("tk_library");
  std::vector<std::string> allowed = {library, parent, embedded_path("lib"), tk, tk + "/ttk"};
  for (const std::string& dir : root.list(root.call({"set", "::auto_path"}))) {
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), dir), allowed.end()) << dir;
  }
  for (const std::string& dir : root.list(root.call({"::tcl::tm::path", "list"}))) {
    EXPECT_EQ(dir.rfind(parent + "/", 0), 0u) << dir;
  }
}

}  // namespace
}  // namespace valmoro
