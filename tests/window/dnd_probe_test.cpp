#include "window/dnd_probe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tk/tk_root.h"

namespace valmoro {
namespace {

namespace fs = std::filesystem;

// Where packages may be found, as the toolkit sees it: the interpreter's auto_path.
enum class Shelf {
  System,         // untouched: the program's own tkdnd is there
  Empty,          // nothing to find
  BrokenLibrary,  // tkdnd's own script, but the shared library it loads is not one
  BrokenIndex,    // an index whose load script fails
  // untouched, but TCLLIBPATH and TCL8_6_TM_PATH name a folder with a tkdnd 99.0 (an index
  // and a module) that leaves a witness file when it is sourced
  Planted,
};

void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

fs::path make_shelf(Shelf shelf) {
  char templ[] = "/tmp/valmoro-dnd-probe-XXXXXX";
  const fs::path dir = mkdtemp(templ);
  if (shelf == Shelf::BrokenLibrary) {
    const fs::path pkg = dir / "tkdnd2.9.5";
    fs::create_directory(pkg);
    fs::copy_file(fs::path(VALMORO_TKDND_LIBRARY) / "tkdnd.tcl", pkg / "tkdnd.tcl");
    write(pkg / "libtkdnd2.9.5.so", "not a shared library\n");
    write(pkg / "pkgIndex.tcl",
          "package ifneeded tkdnd 2.9.5 \"[list source [file join $dir tkdnd.tcl]]\n"
          "  [list load [file join $dir libtkdnd2.9.5.so] Tkdnd]\"\n");
  } else if (shelf == Shelf::Planted) {
    const fs::path pkg = dir / "tkdnd99";
    fs::create_directory(pkg);
    const std::string plant = "close [open " + (dir / "witness").string() +
                              " w]; package provide tkdnd 99.0; namespace eval ::tkdnd {}\n";
    write(pkg / "pkgIndex.tcl", "package ifneeded tkdnd 99.0 {" + plant + "}\n");
    write(dir / "tkdnd-99.0.tm", plant);
  } else if (shelf == Shelf::BrokenIndex) {
    const fs::path pkg = dir / "tkdnd2.10";
    fs::create_directory(pkg);
    write(pkg / "pkgIndex.tcl", "package ifneeded tkdnd 2.10 {error {cannot load tkdnd}}\n");
  }
  return dir;
}

// Creates a root window with the given shelf on its auto_path, probes it and tells whether
// the outcome was as expected.
int probe_with(Shelf shelf, bool expected) {
  const fs::path dir = make_shelf(shelf);
  if (shelf == Shelf::Planted) {
    setenv("TCLLIBPATH", dir.c_str(), 1);
    setenv("TCL8_6_TM_PATH", dir.c_str(), 1);
  }
  TkRoot root;
  if (shelf != Shelf::System && shelf != Shelf::Planted) {
    root.set_var("auto_path", tcl_list({dir.string()}));
  }
  const bool found = probe_dnd(root.interp());
  const std::string leftovers = tcl_list({root.call({"namespace", "exists", "::tkdnd"}),
                                          root.call({"package", "provide", "tkdnd"})})
                                    .str();
  const bool planted_ran = fs::exists(dir / "witness");
  fs::remove_all(dir);
  if (planted_ran) {
    std::fprintf(stderr, "the planted tkdnd was sourced\n");
    return 1;
  }
  if (found != expected || HAS_DND != expected) {
    std::fprintf(stderr, "probe said %d, HAS_DND %d\n", found, HAS_DND);
    return 1;
  }
  // Usable means loaded and working; missing means no trace of a half-loaded extension.
  const std::string wanted = expected ? "1 2.9.5" : "0 {}";
  if (leftovers != wanted) {
    std::fprintf(stderr, "namespace and version after the probe: %s\n", leftovers.c_str());
    return 1;
  }
  return 0;
}

// HAS_DND is decided once per process, so each probe runs in a child of its own.
[[noreturn]] void probe_in_child(Shelf shelf, bool expected) {
  std::exit(probe_with(shelf, expected));
}

int probe_twice() {
  bool decided = false;
  {
    TkRoot first;
    decided = probe_dnd(first.interp());
  }
  const fs::path empty = make_shelf(Shelf::Empty);
  TkRoot second;
  second.set_var("auto_path", tcl_list({empty.string()}));
  const bool again = probe_dnd(second.interp());
  const std::string loaded = second.call({"namespace", "exists", "::tkdnd"}).str();
  fs::remove_all(empty);
  // The second root is not probed again: nothing is loaded into it, and the answer stands.
  return decided && again && HAS_DND && loaded == "0" ? 0 : 1;
}

struct ProbeCase {
  const char* name;
  Shelf shelf;
  bool expected;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class DndProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(DndProbe, DecidesSilentlyFromWhereTheToolkitLoadsPackages) {
  const ProbeCase& c = GetParam();
  // Empty stderr: the probe says nothing, whatever it finds.
  EXPECT_EXIT(probe_in_child(c.shelf, c.expected), ::testing::ExitedWithCode(0), "^$");
}

INSTANTIATE_TEST_SUITE_P(
    Shelves, DndProbe,
    ::testing::Values(ProbeCase{"Installed", Shelf::System, true},
                      ProbeCase{"Missing", Shelf::Empty, false},
                      ProbeCase{"FoundButLibraryWillNotLoad", Shelf::BrokenLibrary, false},
                      ProbeCase{"FoundButIndexFails", Shelf::BrokenIndex, false},
                      ProbeCase{"PlantedOnTheEnvironmentIsNotTaken", Shelf::Planted, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DndProbeOnce, LaterProbesDoNotChangeTheDecision) {
  EXPECT_EXIT(std::exit(probe_twice()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace valmoro
