#include "paths/path_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf16.h"

namespace valmoro {
namespace {

struct PlaceCase {
  const char* path;
  PathPlace place;
};

TEST(PathFormTest, WindowsPlaces) {
  using enum PathPlace;
  const PlaceCase cases[] = {
      // Depend on the current folder or the current drive's folder.
      {"foo", kNotFullyQualified},
      {".\\foo", kNotFullyQualified},
      {"..\\foo", kNotFullyQualified},
      {"C:foo", kNotFullyQualified},
      {"C:", kNotFullyQualified},
      {"\\foo", kNotFullyQualified},
      {"/foo", kNotFullyQualified},
      {" C:\\x", kNotFullyQualified},  // a blank kept inside the quotes
      {"\u201CC:\\x\u201D", kNotFullyQualified},
      {"1:\\x", kNotFullyQualified},
      {"\\??\\C:\\x", kNotFullyQualified},
      // Whole drives and shares, however written.
      {"C:\\", kVolumeRoot},
      {"C:/", kVolumeRoot},
      {"C:\\\\", kVolumeRoot},
      {"c:\\.", kVolumeRoot},
      {"C:\\..", kVolumeRoot},
      {"C:\\x\\..", kVolumeRoot},
      {"C:/x/../.\\", kVolumeRoot},
      {"\\\\server\\share", kVolumeRoot},
      {"\\\\server\\share\\", kVolumeRoot},
      {"\\\\server\\share\\\\", kVolumeRoot},
      {"//server/share/", kVolumeRoot},
      {"\\\\server\\share\\x\\..", kVolumeRoot},
      {"\\\\server", kVolumeRoot},
      {"\\\\server\\", kVolumeRoot},
      {"\\\\", kVolumeRoot},
      {"\\\\?\\C:\\", kVolumeRoot},
      {"\\\\?\\C:", kVolumeRoot},
      {"\\\\?\\UNC\\server\\share", kVolumeRoot},
      {"\\\\?\\unc\\server\\share\\", kVolumeRoot},
      {"\\\\?\\UNC\\server", kVolumeRoot},
      {"\\\\?\\Volume{b75e2c83-0000-0000-0000-602f00000000}\\", kVolumeRoot},
      // Devices.
      {"\\\\.\\C:\\x", kDeviceNamespace},
      {"\\\\.\\PhysicalDrive0", kDeviceNamespace},
      {"//./pipe/x", kDeviceNamespace},
      {"//?/C:/x", kDeviceNamespace},
      {"\\\\.", kDeviceNamespace},
      {"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\x", kDeviceNamespace},
      {"\\\\?\\pipe\\x", kDeviceNamespace},
      {"\\\\?\\unix\\etc\\passwd", kDeviceNamespace},
      // Below a root: these reach the tools as before.
      {"C:\\x", kBelowRoot},
      {"C:/x/y", kBelowRoot},
      {"z:\\a b\\c.txt", kBelowRoot},
      {"C:\\x\\..\\y", kBelowRoot},
      {"C:\\d\\a.", kBelowRoot},
      {"\\\\server\\share\\x", kBelowRoot},
      {"//server/share/x", kBelowRoot},
      {"\\\\?\\C:\\x", kBelowRoot},
      {"\\\\?\\UNC\\server\\share\\x", kBelowRoot},
      {"\\\\?\\Volume{b75e2c83-0000-0000-0000-602f00000000}\\x", kBelowRoot},
  };
  for (const PlaceCase& c : cases)
    EXPECT_EQ(classify_path(c.path, PathSyntax::kWindows), c.place) << c.path;
}

TEST(PathFormTest, PosixPlaces) {
  using enum PathPlace;
  const PlaceCase cases[] = {
      {"foo", kNotFullyQualified},
      {"./foo", kNotFullyQualified},
      {"../foo", kNotFullyQualified},
      {"C:\\x", kNotFullyQualified},
      {" /x", kNotFullyQualified},
      {"~/x", kNotFullyQualified},
      {"/", kVolumeRoot},
      {"//", kVolumeRoot},
      {"/.", kVolumeRoot},
      {"/x/..", kVolumeRoot},
      {"/x", kBelowRoot},
      {"/x/y/", kBelowRoot},
      {"/x\\..", kBelowRoot},  // a backslash is part of a POSIX name
  };
  for (const PlaceCase& c : cases)
    EXPECT_EQ(classify_path(c.path, PathSyntax::kPosix), c.place) << c.path;
}

TEST(PathFormTest, AColonAfterTheRootNamesAStream) {
  const struct {
    const char* path;
    bool stream;
  } cases[] = {
      {"C:\\文档\\报告.docx:Zone.Identifier", true},
      {"c:/文档/报告.DOCX:ZONE.IDENTIFIER", true},
      {"C:\\a::$DATA", true},
      {"C:\\文件夹::$INDEX_ALLOCATION", true},
      {"C:\\a:b", true},
      {"C:\\a:", true},
      {"C:\\a:b\\", true},
      {"C:\\x\\..\\a:b", true},
      {"\\\\server\\share\\a.txt:s", true},
      {"//server/share/a.txt:s", true},
      {"\\\\?\\C:\\a.txt:s", true},
      {"\\\\?\\UNC\\server\\share\\a.txt:s", true},
      {"\\\\?\\Volume{b75e2c83-0000-0000-0000-602f00000000}\\a.txt:s", true},
      // The drive's own colon, and paths that keep the rule they had.
      {"C:\\a\\b.txt", false},
      {"C:\\", false},
      {"\\\\?\\C:", false},
      {"C:a:b", false},  // drive C's current folder: not fully qualified
      {"\\a:b", false},  // the current drive's root
      {"a:b", false},    // the current folder, or drive A's
      {"\\\\.\\C:", false},
      {"\\\\.\\C:\\a:b", false},
      {"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\a:b", false},
      {"\\\\server:1\\share\\a", false},  // the colon is in the share's root
  };
  for (const auto& c : cases)
    EXPECT_EQ(names_stream(c.path, PathSyntax::kWindows), c.stream) << c.path;
  EXPECT_FALSE(names_stream("/tmp/a:b", PathSyntax::kPosix));
}

TEST(PathFormTest, ReservedDeviceNames) {
  for (const char* name :
       {"nul",     "NUL",    "Nul",  "con",      "con.txt", "CON.tar.gz", "aux.log",       "prn",
        "com1",    "COM9",   "com0", "lpt1",     "LPT9.x",  "com\u00B9",  "LPT\u00B3.txt", "conin$",
        "CONOUT$", "clock$", "nul ", "nul .txt", "nul.",    "aux:stream"}) {
    EXPECT_TRUE(is_reserved_device_name(name)) << name;
  }
  for (const char* name : {"nula", "com10", "com", "lpt", "xnul", "a.nul", "con_", "com\u00B4",
                           "com\u2074", " nul", "comA", "nu l", ""}) {
    EXPECT_FALSE(is_reserved_device_name(name)) << name;
  }
}

std::string long_path(const char* root, std::size_t length) {
  std::string path = root;
  while (path.size() < length) path += "\\dir";
  return path.substr(0, length);
}

TEST(PathFormTest, ExtendedFormWhereWin32WouldRewriteTheName) {
  const std::pair<std::string, std::string> cases[] = {
      // A trailing dot or blank in any component, a device name in any component.
      {"T:\\d\\a.", "\\\\?\\T:\\d\\a."},
      {"T:\\d.\\x", "\\\\?\\T:\\d.\\x"},
      {"T:\\d\\trail ", "\\\\?\\T:\\d\\trail "},
      {"T:\\d\\a...", "\\\\?\\T:\\d\\a..."},
      {"T:\\d\\nul", "\\\\?\\T:\\d\\nul"},
      {"t:\\d\\CON.txt", "\\\\?\\t:\\d\\CON.txt"},
      {"T:\\aux\\x", "\\\\?\\T:\\aux\\x"},
      {"T:\\d\\com1", "\\\\?\\T:\\d\\com1"},
      // Slashes become backslashes, repeated separators one, . and .. resolved by text.
      {"T:/d/a.", "\\\\?\\T:\\d\\a."},
      {"T:\\\\d\\\\.\\x\\..\\a.", "\\\\?\\T:\\d\\a."},
      {"T:\\d\\a.\\", "\\\\?\\T:\\d\\a."},
      {"T:\\..\\d\\nul", "\\\\?\\T:\\d\\nul"},
      {"\\\\server\\share\\d\\a.", "\\\\?\\UNC\\server\\share\\d\\a."},
      {"//server/share/nul", "\\\\?\\UNC\\server\\share\\nul"},
      // Unchanged: nothing to rewrite, a resolved-away dot, roots, relative paths, devices,
      // paths given in the extended form, forward slashes alone.
      {"T:\\d\\a", "T:\\d\\a"},
      {"T:/d/a", "T:/d/a"},
      {"T:\\d\\a.b", "T:\\d\\a.b"},
      {"T:\\d\\.\\a", "T:\\d\\.\\a"},
      {"T:\\a.\\..\\b", "T:\\a.\\..\\b"},
      {"T:\\d\\nula", "T:\\d\\nula"},
      {"T:\\", "T:\\"},
      {"\\\\server\\nul", "\\\\server\\nul"},
      {"a.", "a."},
      {"d\\nul", "d\\nul"},
      {"C:nul", "C:nul"},
      {"\\d\\a.", "\\d\\a."},
      {"\\\\.\\nul", "\\\\.\\nul"},
      {"\\\\?\\T:\\d\\a.", "\\\\?\\T:\\d\\a."},
      {"\\\\?\\T:/d/a.", "\\\\?\\T:/d/a."},
  };
  for (const auto& [path, form] : cases)
    EXPECT_EQ(path_for_system(path, PathSyntax::kWindows), form) << path;
  // POSIX has none of Win32's rewriting.
  for (const char* path : {"/d/a.", "/d/nul", "/d/trail "})
    EXPECT_EQ(path_for_system(path, PathSyntax::kPosix), path);
}

TEST(PathFormTest, ExtendedFormForPathsTooLongForThePlainForm) {
  // Counted in UTF-16 units, as Win32 counts: 247 fit, 248 do not.
  EXPECT_EQ(path_for_system(long_path("C:", 247), PathSyntax::kWindows), long_path("C:", 247));
  EXPECT_EQ(path_for_system(long_path("C:", 248), PathSyntax::kWindows),
            "\\\\?\\" + long_path("C:", 248));
  std::string chinese = "C:\\";
  for (int i = 0; i < 244; ++i) chinese += "删";  // 3 bytes, one UTF-16 unit
  EXPECT_EQ(path_for_system(chinese, PathSyntax::kWindows), chinese) << "247 units";
  chinese += "删";
  EXPECT_EQ(path_for_system(chinese, PathSyntax::kWindows), "\\\\?\\" + chinese) << "248 units";
  const std::string unc = "//server/share/" + std::string(300, 'x');
  EXPECT_EQ(path_for_system(unc, PathSyntax::kWindows),
            "\\\\?\\UNC\\server\\share\\" + std::string(300, 'x'));
  EXPECT_EQ(path_for_system(std::string(300, 'x'), PathSyntax::kWindows), std::string(300, 'x'));
}

TEST(PathFormTest, ExtendedFormWhateverThePathHolds) {
  const std::pair<std::string, std::string> cases[] = {
      {"T:\\d", "\\\\?\\T:\\d"},
      {"T:/d/e/", "\\\\?\\T:\\d\\e"},
      {"T:\\d\\..\\e\\.\\f", "\\\\?\\T:\\e\\f"},
      {"T:\\d\\a.", "\\\\?\\T:\\d\\a."},
      {"\\\\server\\share\\d", "\\\\?\\UNC\\server\\share\\d"},
      // No extended form: already one, a root, relative, a device.
      {"\\\\?\\T:\\d", "\\\\?\\T:\\d"},
      {"T:\\", "T:\\"},
      {"d\\e", "d\\e"},
      {"\\\\.\\pipe\\x", "\\\\.\\pipe\\x"},
  };
  for (const auto& [path, form] : cases)
    EXPECT_EQ(extended_path_form(path, PathSyntax::kWindows), form) << path;
  EXPECT_EQ(extended_path_form("/d/e", PathSyntax::kPosix), "/d/e");
}

struct InsideCase {
  const char* name;  // UTF-8; the wide form is made from it
  bool misses;
};

// The names of entries inside a folder that the folder's plain path does not reach, read from
// UTF-8 and from wide text alike.
TEST(PathFormTest, EntriesInsideThatThePlainFormMisses) {
  const InsideCase cases[] = {
      {"nul", true},
      {"NUL", true},
      {"con.txt", true},
      {"Con.Tar.Gz", true},
      {"a.", true},
      {"b ", true},
      {"x. ", true},
      {"...", true},
      {"aux.log", true},
      {"com1", true},
      {"LPT9.x", true},
      {"com\u00B9", true},
      {"lpt\u00B3.txt", true},
      {"conin$", true},
      {"CONOUT$.x", true},
      {"clock$", true},
      {"nul .txt", true},
      {"con      .txt", true},
      {"aux:stream", true},
      {"a", false},
      {"a.b", false},
      {".hidden", false},
      {"nula", false},
      {"com10", false},
      {"console", false},
      {"xnul", false},
      {"a.nul", false},
      {" nul", false},
      {"com\u00B4", false},
      {"删除.txt", false},
      {"😀", false},
      {"con\u3000", false},
      {"trail\u00A0", false},
  };
  for (const InsideCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string utf16 = utf8_to_utf16(c.name);
    const std::wstring wide(utf16.begin(), utf16.end());
    EXPECT_EQ(plain_form_misses(std::string_view(c.name), 10), c.misses);
    EXPECT_EQ(plain_form_misses(std::wstring_view(wide), 10), c.misses);
  }
}

// The same limit as a target's own path: 247 UTF-16 units fit, 248 do not.
TEST(PathFormTest, EntriesInsideBeyondThePlainLimit) {
  for (const std::size_t units : {std::size_t{0}, std::size_t{246}, std::size_t{247}}) {
    EXPECT_FALSE(plain_form_misses(std::string_view("f.txt"), units)) << units;
    EXPECT_FALSE(plain_form_misses(std::wstring_view(L"f.txt"), units)) << units;
  }
  for (const std::size_t units : {std::size_t{248}, std::size_t{100000}}) {
    EXPECT_TRUE(plain_form_misses(std::string_view("f.txt"), units)) << units;
    EXPECT_TRUE(plain_form_misses(std::wstring_view(L"f.txt"), units)) << units;
  }
}

// Valmoro's own removal opens every entry from this form, rewritable name or not.
TEST(PathFormTest, ExtendedPathForEveryPathBelowADriveOrShare) {
  const struct {
    const char* path;
    const char* form;
  } cases[] = {
      {"C:\\a", "\\\\?\\C:\\a"},
      {"c:/a//b/./../c\\", "\\\\?\\c:\\a\\c"},
      {"C:\\d\\a.", "\\\\?\\C:\\d\\a."},
      {"\\\\server\\share\\x", "\\\\?\\UNC\\server\\share\\x"},
      // Already extended, or nothing below a root: as given.
      {"\\\\?\\C:\\x\\..\\y", "\\\\?\\C:\\x\\..\\y"},
      {"C:\\", "C:\\"},
      {"C:\\x\\..", "C:\\x\\.."},
      {"\\\\server\\share", "\\\\server\\share"},
      {"rel\\x", "rel\\x"},
      {"\\\\.\\C:\\x", "\\\\.\\C:\\x"},
      {"/t/x", "/t/x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(extended_path_form(c.path, PathSyntax::kWindows), c.form) << c.path;
}

// The entry a path names, as Win32 resolves its . and .. components: what the user confirms.
TEST(PathFormTest, DotComponentsResolvedAsWin32ResolvesThem) {
  const struct {
    PathSyntax syntax;
    const char* path;
    const char* resolved;
  } cases[] = {
      {PathSyntax::kWindows, "T:\\工程\\build\\..", "T:\\工程"},
      {PathSyntax::kWindows, "T:\\工程\\build\\..\\", "T:\\工程"},
      {PathSyntax::kWindows, "C:/a/./b/", "C:\\a\\b\\"},
      {PathSyntax::kWindows, "C:\\a\\b\\..\\c", "C:\\a\\c"},
      {PathSyntax::kWindows, "C:\\a\\.", "C:\\a"},
      {PathSyntax::kWindows, "C:\\a\\..\\..\\..", "C:\\"},
      {PathSyntax::kWindows, "C:\\..\\a", "C:\\a"},
      {PathSyntax::kWindows, "\\\\srv\\share\\a\\..\\b", "\\\\srv\\share\\b"},
      {PathSyntax::kWindows, "\\\\srv\\share\\a\\..", "\\\\srv\\share"},
      // No such component, or a form Win32 leaves as it is: unchanged.
      {PathSyntax::kWindows, "C:/a//b/", "C:/a//b/"},
      {PathSyntax::kWindows, "C:\\a\\...\\..b", "C:\\a\\...\\..b"},
      {PathSyntax::kWindows, "\\\\?\\C:\\a\\..", "\\\\?\\C:\\a\\.."},
      {PathSyntax::kWindows, "\\\\.\\C:\\a\\..", "\\\\.\\C:\\a\\.."},
      {PathSyntax::kWindows, "a\\..\\b", "a\\..\\b"},
      {PathSyntax::kWindows, "C:a\\..", "C:a\\.."},
      {PathSyntax::kPosix, "/w/build/..", "/w/build/.."},
  };
  for (const auto& c : cases) EXPECT_EQ(resolved_dot_path(c.path, c.syntax), c.resolved) << c.path;
}

// The folders the guard rail for the system's own folders asks about, by their text.
TEST(PathFormTest, PathAndFoldersAboveItUpToTheRoot) {
  using Folders = std::vector<std::string>;
  const struct {
    const char* path;
    PathSyntax syntax;
    Folders folders;
  } cases[] = {
      {"C:\\Windows\\System32", PathSyntax::kWindows, {"C:\\Windows\\System32", "C:\\Windows"}},
      {"c:/a//b/./../c\\", PathSyntax::kWindows, {"c:\\a\\c", "c:\\a"}},
      {"\\\\?\\C:\\Windows", PathSyntax::kWindows, {"\\\\?\\C:\\Windows"}},
      {"\\\\srv\\share\\a\\b", PathSyntax::kWindows, {"\\\\srv\\share\\a\\b", "\\\\srv\\share\\a"}},
      {"/usr/lib/", PathSyntax::kPosix, {"/usr/lib", "/usr"}},
      // Nothing below a root.
      {"C:\\", PathSyntax::kWindows, {}},
      {"Windows\\System32", PathSyntax::kWindows, {}},
      {"\\\\.\\C:\\x", PathSyntax::kWindows, {}},
      {"/", PathSyntax::kPosix, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(path_and_folders_above(c.path, c.syntax), c.folders) << c.path;
}

TEST(PathFormTest, SamePathByTextAlone) {
  const struct {
    const char* a;
    const char* b;
    PathSyntax syntax;
    bool same;
  } cases[] = {
      {"C:\\Windows", "c:\\WINDOWS\\", PathSyntax::kWindows, true},
      {"C:\\Windows", "\\\\?\\C:\\windows", PathSyntax::kWindows, true},
      {"C:\\Windows", "C:/Windows/System32/..", PathSyntax::kWindows, true},
      {"\\\\srv\\share\\x", "\\\\?\\UNC\\SRV\\Share\\X", PathSyntax::kWindows, true},
      {"C:\\Windows", "D:\\Windows", PathSyntax::kWindows, false},
      {"C:\\Windows", "C:\\Windows\\System32", PathSyntax::kWindows, false},
      {"C:\\Windows", "C:\\Windows.old", PathSyntax::kWindows, false},
      {"\\\\srv\\share\\x", "\\\\srv\\other\\x", PathSyntax::kWindows, false},
      {"C:\\", "c:\\", PathSyntax::kWindows, false},  // a root is no folder below one
      {"Windows", "Windows", PathSyntax::kWindows, false},
      {"/usr", "/usr//./", PathSyntax::kPosix, true},
      {"/usr", "/USR", PathSyntax::kPosix, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(same_path_text(c.a, c.b, c.syntax), c.same) << c.a << " " << c.b;
    EXPECT_EQ(same_path_text(c.b, c.a, c.syntax), c.same) << c.b << " " << c.a;
  }
}

}  // namespace
}  // namespace valmoro
