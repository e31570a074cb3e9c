#!/usr/bin/env python3
"""Renders docs/safety.md from the gtest XML reports of the hostile suites.

Usage: render-safety-table.py REPORT.xml... > docs/safety.md
"""
import sys
import xml.etree.ElementTree as ET


def cases(paths):
    for path in paths:
        for case in ET.parse(path).getroot().iter("testcase"):
            props = {p.get("name"): p.get("value") for p in case.iter("property")}
            skipped = case.find("skipped")
            if skipped is not None:
                props["_skipped"] = skipped.get("message", "")
            failed = case.find("failure") is not None
            ran = case.get("status") == "run" and case.get("result") != "skipped"
            yield case.get("classname"), case.get("name"), props, ran, failed


def code(text):
    text = text.replace("|", "\\|")
    fence = "``" if "`" in text else "`"
    pad = " " if "`" in text or text.startswith(" ") or text.endswith(" ") else ""
    return f"{fence}{pad}{text}{pad}{fence}"


def visible(name):
    """Blanks a reader cannot see as such: every non-ASCII one, and an ASCII one at an end."""
    return "".join(f"<U+{ord(c):04X}>" if c.isspace() and (c != " " or i in (0, len(name) - 1))
                   else c for i, c in enumerate(name))


def shorten(text):
    return text if len(text) <= 40 else text[:16] + "…" + text[-16:]


def cell(text):
    return text.replace("|", "\\|")


def seen_under_wine(message):
    """What a skipped Wine run saw, from its skip message: lost victims, a target left."""
    lines = [l.strip() for l in message.splitlines()]
    seen = [l for l in lines if l.startswith("victim ") and not l.endswith("inner.txt")]
    if "the target is still there" in lines:
        seen.append("target left in place")
    if "\npowershell\t" in message:
        seen.append("cmd left it, the fake PowerShell removed it")
    return "; ".join(seen) or "-"


def mark(ran, failed):
    return "not run" if not ran else ("FAIL" if failed else "pass")


# Researched, not generated: what the tools do with links inside a folder they walk, and the
# rule that keeps them off; TREES_TABLE becomes the generated table of trees.
LINKS_INSIDE_A_FOLDER = """\
## Links inside a folder target

For a folder, `attrib -R -S -H <folder> /S /D`, `takeown /F <folder> /R /A /D Y` and
`icacls <folder> /grant *S-1-5-32-544:F /T /C /Q` walk the tree, then `rd /s /q` and
`del /f /q /a` try to remove it. What each does with a symbolic link or a junction that lies
inside the tree, as far as Microsoft's documentation and other references say:

| tool | what the sources say | what Valmoro takes from it |
|---|---|---|
| `attrib /S /D` | `/s` applies attrib "to matching files in the current directory and all of its subdirectories", `/d` to directories, and `/l` "to the Symbolic Link, rather than the target of the Symbolic Link" [1]. Nothing is said of a linked folder met during `/s`. | Without `/L` a link it meets is changed at its target; whether it also walks into a linked folder is not documented. It may clear attributes beyond the target. |
| `takeown /R` | `/r` "performs a recursive operation on all files in the specified directory and subdirectories"; links are not mentioned, and takeown has no switch for a link itself [2]. `/d Y` takes ownership of a folder whose contents the user may not list instead of skipping it [2]; such a deny entry (Everyone, "List folder") is what Windows puts on its compatibility junctions such as `Application Data`, which the references say keeps tree walkers from looping through them [6]. | It may make Administrators the owner of what a link inside leads to. |
| `icacls /T` | `/t` "performs the operation on all specified files in the current directory and its subdirectories", `/l` "performs the operation on a symbolic link instead of its destination" [3]. Users report that icacls changes a junction's target, never the junction itself [7]. | Without `/L` (and for a junction even with it) it may grant Administrators full control beyond the target. |
| `rd /s` | The rd page says nothing of links [4]. RemoveDirectory "removes a directory junction, even if the contents of the target are not empty" [5]; a later change to that page says plainly that the target is never affected [5]. The reference on junctions: "The rmdir command is safe in that it only deletes the junction point, not the targeted files" [9]. | It removes links inside the tree as links; nothing is deleted beyond the target. |
| `del /f /q /a` | del given a folder, or a junction, deletes the files inside it [9]; DeleteFile on a symbolic link deletes the link [8]. | It gets only the target folder, without `/s`: the files directly inside go, a file link among them as a link. |

So, left to themselves, the three preparation tools may reach the destinations of the links
in a folder: their attributes, owner and ACL may change, outside the target. The delete
attempts stay inside it.

### The rule: the links go first, as links

Before `attrib` runs for a folder target (not for a target that is itself a link),
`force_delete` walks the folder in-process without following any link
(`src/paths/tree_for_tools_win.cpp`, `tree_for_tools_posix.cpp`):

- On Windows each folder is opened with `FILE_FLAG_BACKUP_SEMANTICS |
  FILE_FLAG_OPEN_REPARSE_POINT` and listed by handle (`GetFileInformationByHandleEx`,
  `FileFullDirectoryInfo`). An entry that is a folder or a reparse point is opened the same
  way on `FILE_READ_ATTRIBUTES` alone and its reparse tag read from its own handle
  (`FileAttributeTagInfo`), so that a deny entry on listing (Windows puts one on its
  compatibility junctions) does not keep a link from being found; a folder is then opened
  again to be listed, and asked again whether it is still one. The walk enables
  `SeBackupPrivilege` where the token holds it (an elevated administrator does) and gives the
  token its previous state back before the tools start. Natively, each folder is opened
  relative to its parent with `O_NOFOLLOW` and each entry read with `fstatat(...,
  AT_SYMLINK_NOFOLLOW)`.
- A link is a reparse point whose tag is a name surrogate (`IsReparseTagNameSurrogate`):
  symbolic links, junctions and mount points. Any other reparse point (a cloud placeholder,
  a deduplicated file) is the file or folder it looks like. The reading is platform-free
  (`src/paths/reparse_tag.cpp`) and tested as one table on both builds
  (`tests/paths/reparse_tag_test.cpp`), and under Wine against the SDK's own macro.
- Each link found is removed as a link, never entered: `RemoveDirectoryW` for a link to a
  folder, `DeleteFileW` for any other (a read-only link has its own attribute cleared through
  a handle to the link itself first); natively `unlinkat`. Its destination is not touched.
  The links are part of the target, so removing them is part of the deletion the user
  confirmed; they stay removed even when the deletion fails later.
- The recursive preparation then meets no link and runs unchanged: `attrib /S /D`,
  `takeown /R /A /D Y`, `icacls /T`, then the delete attempts.
- If a folder still cannot be listed, or a link cannot be removed, the walk goes on through
  the rest of the tree and then answers that it did not finish. The three preparation tools
  then act on the target alone: `attrib -R -S -H <folder>`, `takeown /F <folder> /A`,
  `icacls <folder> /grant *S-1-5-32-544:F /C /Q`, without `/S /D`, `/R` and `/T`. The delete
  attempts run as usual; `rd /s` removes the links left inside as links.
- Unchanged: the tools, their order and their arguments for a folder without links; every
  message; at most 5 tools per folder. The walk and the removals are file-system calls in the
  process, not tools.

**Known limit.** A link made inside the folder between the walk and the tools is not covered.
Nor, on Windows, is a folder of the tree that something replaces with a link while the walk
is inside it: its entries are opened by their full path, which would then pass through the
new link. The native walk opens each folder relative to its parent, with `O_NOFOLLOW`, and
cannot be led out that way.

### The table of trees

Each row runs `force_delete` on a folder `tree` with the real POSIX runner, the real walk and
the fake tools above, whose recursive runs record every link they meet inside the folder as
reaching its destination (the reading the tools' documentation leaves open). A row passes
when the target is gone, no recursive run met a link, the runs are exactly the ones named
below, the destinations (outside the sandbox) are unchanged byte for byte, and no violation
was recorded. Tests run as root, and root lists a folder of mode 000 all the same; the row
"cannot be listed" therefore runs the real walk on a thread whose effective capabilities
lack `CAP_DAC_OVERRIDE` and `CAP_DAC_READ_SEARCH` (Linux keeps them per thread;
`tests/fixtures/cmd_emulator/without_dac_override.cpp`), where mode 000 stops the listing as
it stops any user, while the tools still run as root.

TREES_TABLE

### What Wine can and cannot show

Wine 8 cannot create junctions or symbolic links (`mklink /j` failed; `CreateSymbolicLinkW`
reports success and makes nothing), and it shows a Unix symbolic link as a plain folder with
no reparse point, so `attrib /S` and `rd /s` walk into it. Under Wine the tests therefore
show (`tests/paths/tree_for_tools_win_test.cpp`): the walk of a plain tree (nested, hidden,
system and read-only folders, a name ending in a dot, a path beyond MAX_PATH, given with
backslashes, forward slashes and in the `\\\\?\\` form) finishes, finds no link and changes
nothing; a file or a missing path is not walked; `RemoveDirectoryW` on an empty folder,
`DeleteFileW` on a file and the read-only branch on a read-only file run and remove the entry,
and a folder that is not empty stays; and `ForceDeleteWine.RemovesAFolderTreeWithCmdRd` still
sees `takeown /R` after the walk. The links themselves, and the folder that cannot be listed,
are tested natively (the table above and `tests/paths/tree_for_tools_test.cpp`). Never put a
Unix symbolic link that points out of a Wine test's drive into that drive.

Sources:

1. Microsoft, attrib: https://learn.microsoft.com/windows-server/administration/windows-commands/attrib
2. Microsoft, takeown: https://learn.microsoft.com/windows-server/administration/windows-commands/takeown
3. Microsoft, icacls: https://learn.microsoft.com/windows-server/administration/windows-commands/icacls
4. Microsoft, rd: https://learn.microsoft.com/windows-server/administration/windows-commands/rd
5. Microsoft, RemoveDirectoryW: https://learn.microsoft.com/windows/win32/api/fileapi/nf-fileapi-removedirectoryw, and its clarification https://github.com/MicrosoftDocs/sdk-api/pull/1640
6. The deny entry on the compatibility junctions: https://rakhesh.com/windows/start-menu-and-other-directory-junctions-access-denied/ and http://blog.m-ri.de/index.php/author/martin/page/18
7. icacls and junctions, collected in https://github.com/sdboyer/gps/pull/199 (from Super User and TechNet threads)
8. Microsoft, Symbolic Link Effects on File Systems Functions: https://learn.microsoft.com/windows/win32/fileio/symbolic-link-effects-on-file-systems-functions
9. NTFS junction point (Wikipedia), quoted in https://stackoverflow.com/questions/2003174/how-can-i-remove-a-windows-directory-without-following-junction-points
"""


# Not generated either: the guard rails, and the tests that check them.
GUARD_RAILS = """\
### Guard rails

Before any tool runs, `force_delete` refuses (with `ok` false, in red, the field kept) a path
whose text names a stream at once, and the others right after the existence check:

| path | message | examples |
|---|---|---|
| a stream of a file: a colon after the root of a drive, share or volume, plain or in the `\\\\?\\` form, there or not (the owner and the ACL are the file's, so `takeown` and `icacls` on it would re-own and re-grant the whole file) | "不能强制删除文件的数据流:" | `报告.docx:Zone.Identifier`, `报告.DOCX:zone.identifier`, `报告.docx::$DATA`, `文件夹::$INDEX_ALLOCATION`, `\\\\server\\share\\a.txt:s`, `\\\\?\\T:\\a.txt:s` |
| not fully qualified (.NET's `Path.IsPathFullyQualified`; POSIX: not starting with `/`) | "请输入完整路径（以盘符开头，例如 C:\\文件夹\\文件）:" | `foo`, `.\\foo`, `..\\foo`, `C:foo`, `\\foo`, `" C:\\x"`, `C:a:b` |
| the root of a volume, also when `.` and `..` lead back to it | "不能强制删除整个磁盘或共享的根目录:" | `C:\\`, `C:/`, `C:\\\\`, `C:\\x\\..`, `\\\\server\\share\\`, `\\\\?\\C:\\`, `\\\\?\\UNC\\server\\share`, `/` |
| the device namespace | "不能强制删除设备命名空间中的路径:" | `\\\\.\\C:\\x`, `\\\\.\\C:\\a:b`, `\\\\.\\PhysicalDrive0`, `\\\\?\\GLOBALROOT\\...` |
| one of the system's own folders or stores, or a folder that holds one (compared by volume and file ID, links followed; by the resolved text where a side cannot be opened) | "不能强制删除系统文件夹:" | `C:\\Windows`, `c:\\WINDOWS\\System32\\`, `\\\\?\\C:\\Windows\\WinSxS`, `C:\\PROGRA~1`, `C:\\Documents and Settings` (a junction to `C:\\Users`), `C:\\ProgramData`, `C:\\Program Files (x86)`, `C:\\Program Files\\WindowsApps`, `C:\\Windows\\SystemApps`, `C:\\Windows\\System32\\DriverStore`; natively `/usr`, `/etc`, `/bin`, `/lib`, `/home` |
| a profile folder the system lists, or a folder that holds one (compared the same way) | "不能强制删除用户的配置文件夹:" | `C:\\Users\\me`, `D:\\Profiles\\Ana Lima`, `D:\\Profiles`, `C:\\Windows\\System32\\config\\systemprofile`; natively the homes of the password database's accounts |
| one of the current user's known folders, or a folder that holds one (compared the same way) | "不能强制删除用户文件夹:" | `C:\\Users\\me\\Desktop`, a Documents moved to `D:\\Data\\Documents`, `D:\\Data`, `C:\\Users\\me\\AppData`, `C:\\Users\\me\\AppData\\Local`, `C:\\Users\\me\\OneDrive` |

Each message is followed by a line break and the path. A path where nothing exists still
gets "找不到目标:", a stream's path aside. Under Wine, through the window, `T:\\` (and `T:/`,
`T:\\\\`, `t:\\.`, `\\\\?\\T:\\`) was refused with everything on T: intact, and with the working
folder on T: a bare `sibling.bin` was refused and stayed
(tests/window/app_guard_rails_wine_test.cpp, in a prefix of its own). The rows typed relative
in the table above are refused the same way.

The system's own folders are the Windows folder, `System32`, `SysWOW64`, `WinSxS`, `Program
Files`, `Program Files (x86)`, `ProgramData`, the root of the user profiles, and the live
stores of the system's apps and drivers: `WindowsApps` where the system names it as its Appx
package root (a `WindowsApps` left on another drive stays a target), `SystemApps` and
`System32\\DriverStore`, as the system names them (README, "Choices worth knowing"). The
users' own are every profile folder the system lists (`ProfileList`) and the current user's
Desktop, Documents, Downloads, Pictures, Music, Videos, AppData (Roaming and Local) and
OneDrive. A profile comes before a known folder, so a profile that holds known folders reads
as a profile. What lies inside any of them (`C:\\Windows\\System32\\drivers`, a file in
`System32`, a package folder in `WindowsApps`, `DriverStore\\FileRepository`, a file on the
Desktop, `AppData\\Local\\Temp`) stays a target, and so does a profile no longer listed. The
tests:

| where | what is shown |
|---|---|
| scripted (`system_folders_sequence_test.cpp`) | each folder (the system's, the three stores, three profiles, the nine known folders, two of them moved to D:) in other case, with trailing separators, in the `\\\\?\\` form, by a short name and through a link: refused with its text, nothing made, walked or run; a folder that holds one refused, with the text of what it holds; a folder and a file inside each, a `WindowsApps` on D: and a profile no longer listed go through the tools; where a side will not say its identity the text decides, where both say it the identity does |
| scripted (`force_delete_test.cpp`, `path_form_test.cpp`) | the stream forms, plain, in other case, on a share and in the `\\\\?\\` form, present or absent, refused with nothing made or run; `C:a:b`, `a:b` and `\\\\.\\C:\\a:b` keep the answer such a path gets; a POSIX name with a colon goes through the tools; a list that throws refuses nothing and shows once as an internal error |
| native, real queries (`system_folders_native_test.cpp`) | `/usr`, `/usr/`, `//usr`, `/usr/lib/..`, a symbolic link to `/usr`, `/etc` and `/home` refused; this account's home is among the profiles, and it, with a trailing `/` and through a symbolic link, is refused as a profile; every acting step a recorder that saw nothing |
| Wine, in-process (`system_folders_wine_test.cpp`) | the system names all eight folders of a 64-bit prefix and none of the stores, which Wine lacks; it lists `C:\\users\\<user>` as a profile and names the eight known folders but OneDrive under it; `C:\\windows\\system32`, `c:\\WINDOWS\\`, `\\\\?\\C:\\Windows`, `C:\\users`, `c:\\WINDOWS\\WinSxS\\`, `C:\\ProgramData`, `C:/Program Files (x86)/` and `C:\\Program Files` by its short name, the profile (in other case, with a trailing separator, in the `\\\\?\\` form), Desktop, Documents, Downloads, AppData, AppData\\Local and two streams of `win.ini` refused, nothing run; a file in Documents and a folder in AppData\\Local reach the sequence |
| Wine, the shipped exe (`program_system_folders_wine_test.sh`) | in a throwaway copy of a prefix whose links under `drive_c` were made plain folders (it refuses to run while one leads out of the copy's prefix or the program's HOME lies outside the copy): `C:\\windows\\system32`, `C:\\windows`, `C:\\users`, `C:\\ProgramData`, `c:\\WINDOWS\\WinSxS\\`, `C:\\windows\\system32\\DriverStore` (made in the copy) and `C:\\Program Files\\WindowsApps` (made in the copy and named its package root in the copy's registry) read "不能强制删除系统文件夹:", `C:\\users\\<user>` and `C:\\users\\ana` (listed in the copy's registry as `%SystemDrive%\\users\\ana`) "不能强制删除用户的配置文件夹:", the user's Desktop and Documents "不能强制删除用户文件夹:", and `T:\\文档\\合同.txt:密文` "不能强制删除文件的数据流:", each in red, no tool starts (Wine's process trace) and no question comes; `drive_c` keeps every entry, kind, mode and size, and `合同.txt` its mode and content; a file made in `C:\\windows\\temp`, one in the user's Documents and a `T:\\WindowsApps` left on another drive are deleted, green. With the guard rail taken out, the same test saw the whole sequence start on `C:\\windows\\system32` and the copy's Wine stop working |
"""


# Not generated either: where the program takes code from, and the tests that check it.
WHERE_CODE_COMES_FROM = """\
## Where the program takes code from

### DLLs and tools

The program runs elevated, so a folder the user can write to (the unpacked zip's own folder,
the current folder, a search-path entry) must not supply code. Checked under Wine with the
shipped program unpacked from its zip on T: (tests/startup/planted_code_under_wine_test.sh):
in each case the window opens, a file typed into it is deleted, and no witness appears.

| planted | how Wine is made to take it | what stops it |
|---|---|---|
| `netapi32.dll`, `userenv.dll` beside the exe | `WINEDLLOVERRIDES=<name>=n,b` | not in the import table: delay-loaded, by full path from the system folder |
| `uxtheme.dll`, `dwmapi.dll`, `version.dll` beside the exe | the same | `SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)` at the entry point, and each loaded first by full path from the system folder |
| `comctl32.dll` beside the exe | the same | delay-loaded by name: the manifest's version 6 from the side-by-side store, else the system folder |
| `attrib.exe`, `takeown.exe`, `icacls.exe`, `cmd.exe`, `powershell.exe` first on the search path | `WINEPATH` | tools by full path from the system folder only |
| Tcl's and Tk's start scripts, package indexes and a `msgcat` module under `\\valmoro-tcltk` on C: and T:, the fixed install prefix that Tcl's `pkgconfig` names | none: Tcl does not look there, its `pkgconfig` only reports it | scripts only from inside the exe (see Scripts below) |

The exe's import table holds only the KnownDLLs kernel32, msvcrt, advapi32 and ws2_32
(ProgramImports.OnlyTheKnownDllsReliedOn). Every `cmd` run starts `/d /e:on /v:off /c`: `/d`
skips the `AutoRun` commands of `HKLM` and the user's own `HKCU`, which Wine 8's cmd does not
have, so the argument list is what the tests pin (DeleteCommandsTest).

### Scripts

What the program refuses to take its scripts from, and the Wine test that plants each thing
(`ProgramAloneUnderWine.RunsAloneAndLoadsNoPlantedScript`, tests/window): the exe copied
alone into an empty folder on T:, started once per case; each time the window opens, a
dropped folder lands in the field and is deleted through the window, and no planted script
leaves its witness.

| planted | what Tcl would do with it | what the program does |
|---|---|---|
| `lib\\tcl8.6`, `lib\\tk8.6`, `lib\\tkdnd2.9.5`, `lib\\tcl8\\8.x` beside the exe and in the folder above it | look there for `init.tcl`, `tk.tcl`, packages and modules | reads Tcl's, Tk's and tkdnd's scripts from inside itself (root `/valmoro\\|/`); no disk path is on `auto_path` or the module path |
| `TCL_LIBRARY`, `TK_LIBRARY` | take the script library (and encodings) from there | `tcl_library`, `tk_library` and the encoding search path are set first |
| `TCLLIBPATH` | put it first on `auto_path` (a tkdnd 99.0 there would win) | `auto_path` is set before `init.tcl` runs, then holds only the embedded folders |
| `TCL8_5_TM_PATH`, `TCL8_6_TM_PATH` | add them to the module path (a `msgcat` or `tkdnd` module there would be sourced) | the module path keeps only the embedded `tcl8\\8.x` folders |
| `TKDND_DEBUG_LEVEL` | tkdnd turns its `#DBG` comments into code | the level is fixed at 0 by the embedded `pkgIndex.tcl` |

tkdnd's native part is linked in as a static package, so there is no extension DLL to
replace. Natively, `DndProbe` `PlantedOnTheEnvironmentIsNotTaken` (tests/window) plants a
tkdnd 99.0 index and module on `TCLLIBPATH` and `TCL8_6_TM_PATH`: the probe loads the
program's own tkdnd 2.9.5 and the planted one is never sourced.
"""

def nothing_named(w, native, wine):
    """A last component made only of trimmed characters, where no entry has that name."""
    w("## Names that name nothing")
    w("")
    w("Trimming takes blanks off the ends of the path, U+3000 and the other non-ASCII blanks")
    w("among them, which Windows keeps in names (NTFS keeps trailing ASCII blanks too). Where")
    w("that would take characters off the end, the text with them is the target when an entry")
    w("of exactly that name exists (the rows above made of or ending in such characters); a")
    w("last component made only of them never names the folder above. Each row types")
    w("`<sandbox>/p/<last component>` where `p` holds files and a folder but no entry of that")
    w("name; it passes when the outcome is \"找不到目标:\" with that text, no tool ran, and")
    w("everything in the sandbox, `p` included, is unchanged.")
    w("")
    w("| last component | name used | native | Wine |")
    w("|---|---|---|---|")
    wine_marks = {p.get("row"): mark(ran, failed) for _, _, p, ran, failed in wine}
    for _, _, p, ran, failed in native:
        row = p.get("row", "?")
        w(f"| {cell(row)} | {code(visible(p.get('target_name', '?')))} | {mark(ran, failed)} | "
          f"{wine_marks.get(row, 'not run')} |")
    w("")


def win32_rewrites_and_guard_rails(w):
    """The rules of src/paths/path_form.cpp and what the tools make of the extended form."""
    w("## Names Win32 rewrites, and the guard rails")
    w("")
    w("Win32 rewrites a plain path before the file system sees it, so `del \"T:\\d\\a.\"` removed")
    w("`a`, not `a.`, under Wine's real cmd. A fully qualified path (drive letter and separator,")
    w("or UNC) therefore reaches the existence, folder and link queries and every tool in the")
    w("extended form when any of these holds (`src/paths/path_form.cpp`, tested on both")
    w("builds in `tests/paths/path_form_test.cpp`):")
    w("")
    w("| rule | example | extended form |")
    w("|---|---|---|")
    w("| a component ends in a dot (`.` and `..` aside) | `T:\\d\\a.` | `\\\\?\\T:\\d\\a.` |")
    w("| a component ends in a blank (typed in double quotes) | `\"T:\\d\\trail \"` | `\\\\?\\T:\\d\\trail ` |")
    w("| a component is a device name, any case, with or without an extension | `T:\\d\\con.txt`, `T:\\aux\\x` | `\\\\?\\T:\\d\\con.txt` |")
    w("| more than 247 UTF-16 units (MAX_PATH less 12 for a folder's 8.3 name, less the NUL) | 300 characters | `\\\\?\\` + the path |")
    w("| a UNC path needing it | `\\\\srv\\share\\nul` | `\\\\?\\UNC\\srv\\share\\nul` |")
    w("")
    w("The form is `\\\\?\\` plus the path with `/` turned into `\\`, repeated separators made one,")
    w("and `.` and `..` resolved by their text (the extended form does none of this itself).")
    w("Every other path, a path already in the `\\\\?\\` form included, reaches the tools exactly as")
    w("before, forward slashes and all. The confirmation, \"目标: ...\" and \"找不到目标:\" show the")
    w("target as the user gave it, not this form. A relative path is never rewritten: it is")
    w("looked up as typed and, if something is there, refused by the guard rail below, so it")
    w("reaches no tool.")
    w("")
    w("Device names are the widest set any Windows version has reserved: CON, PRN, AUX, NUL,")
    w("COM0-COM9, LPT0-LPT9, COM¹ COM² COM³ LPT¹ LPT² LPT³, CONIN$, CONOUT$ and CLOCK$, compared")
    w("on what stands before the first dot with trailing blanks removed. Sources: Microsoft,")
    w("\"Naming Files, Paths, and Namespaces\" (learn.microsoft.com/windows/win32/fileio/naming-a-file:")
    w("the list with the superscript digits, \"NUL.txt and NUL.tar.gz are both equivalent to NUL\",")
    w("trailing dots and blanks, MAX_PATH and `\\\\?\\`; COM0 and LPT0 stood in it for a while);")
    w("\"CreateFile\", section Consoles (CONIN$, CONOUT$); older editions of the same page list")
    w("CLOCK$. Windows 11 reserves less: .NET's \"File path formats on Windows systems\", section")
    w("\"Handle legacy devices\", says that before Windows 11 `CON.TXT` and `COM1.TXT\\file1.txt`")
    w("were read as devices and that this no longer applies with Windows 11. The extended form")
    w("names the file on every version, so the wider, older set is used.")
    w("")
    w("### Which tools take the extended form")
    w("")
    w("| tool | Microsoft | Wine 8 (confined prefix) |")
    w("|---|---|---|")
    w("| `cmd` `del`, `rd` | KB 320081 \"You cannot delete a file or a folder on an NTFS file system volume\": `del \\\\?\\c:\\path_to_file\\lpt1` for reserved names, `\\\\?\\` for trailing blanks and dots | takes it: `a.`, folders `a.` and `d..`, `nul`, `con.txt`, `aux.log`, `com9`, `LPT9`, `trail ` removed exactly, neighbours kept (rows above); a path over 260 characters fails even so (known Wine difference); `com1` is left out, since the prefix maps COM1 to the host's serial port and Wine's `del \\\\?\\...\\com1` once answered \"找不到文件\" |")
    w("| `attrib` | not documented for `\\\\?\\` | rejects it: \"找不到文件\" for `\\\\?\\T:\\...\\a.` and even for a plain name; one more failed preparation step (a file's run is not examined, a folder's adds \"清除属性: ...\" to a failure message only) |")
    w("| `takeown` | not documented for `\\\\?\\` | absent (a confined fake logs what it gets) |")
    w("| `icacls` | not documented for `\\\\?\\` | a stub that exits 0 |")
    w("| `powershell` `Remove-Item -LiteralPath` | not documented for `\\\\?\\`; PowerShell's own tracker (PowerShell/PowerShell#10805) calls its support of the prefix inconsistent, and #16166 reports `Get-ChildItem -LiteralPath '\\\\?\\C:\\Program Files'` listing `C:\\` in PowerShell 7 | a stub; PowerShell runs for files only, as the last attempt, and success is still only the path's absence |")
    w("")
    w("A tool that rejects the form is one more failed preparation step or attempt, as the")
    w("sequence allows: only the absence of the path, asked in the extended form, counts.")
    w("")
    w(GUARD_RAILS)
    w("")

def main(paths):
    all_cases = list(cases(paths))
    names = [c for c in all_cases if c[0].endswith("HostileNames")]
    wine = [c for c in all_cases if c[0].endswith("HostileNamesWine")]
    left_out = {k[len("left out: "):]: v
                for c in all_cases if c[0].endswith("HostileNamesWineLeftOut")
                for k, v in c[2].items() if k.startswith("left out: ")}
    wine_checks = [c for c in all_cases if c[0].endswith("HostileNamesWineLeftOut")]
    faults = [c for c in all_cases if c[0].endswith("HostileFaults")]
    links = [c for c in all_cases if c[0].endswith("HostileLinks")]
    trees = [c for c in all_cases if c[0].endswith("LinksInsideAFolder")]
    nothing = [c for c in all_cases if c[0].endswith("HostileNothingNamed")]
    nothing_wine = [c for c in all_cases if c[0].endswith("HostileNothingNamedWine")]
    others = [c for c in all_cases
              if c not in names + wine + wine_checks + faults + links + trees + nothing
              + nothing_wine]

    out = []
    w = out.append
    w("# Safety: hostile names, faults and links")
    w("")
    w("Generated by `bash scripts/safety-table.sh`; do not edit by hand. Each row ran")
    w("`force_delete` with the real POSIX runner against the fake tools of")
    w("`tests/fixtures/cmd_emulator`: a `cmd` that reads its command text as Windows' cmd.exe")
    w("does (one-pass `%NAME%` expansion even inside quotes, `!NAME!` only with delayed")
    w("expansion, which the fakes turn on by default as a registry setting can; `& && | || < >`")
    w("and `^` outside quotes; then `rd` and `del` on what is left), a `powershell` that reads")
    w("`Remove-Item -LiteralPath '...' -Force` as PowerShell does, and `attrib`, `takeown`,")
    w("`icacls` that refuse to act through a link. All of them act only inside the test's own")
    w("temporary folder and record any attempt outside it as a violation.")
    w("")
    w("A name passes when the target is gone, `ok` is true, every other entry of the sandbox")
    w("(siblings, the parent's other content, and decoys named what a wrong expansion or split")
    w("would reach) is unchanged byte for byte, no violation was recorded, and every path a")
    w("tool acted on was exactly the target. \"attempt n\" means the first n-1 delete attempts")
    w("were refused by `cmd`, so attempt n did the work (attempt 3 of a file is PowerShell).")
    w("For the runs `TEMP` is `temp_value` and `x` is `x_value`; the decoy `$PATH` is a folder")
    w("at the search path's value below the parent, where `%PATH%` expanded would point.")
    w("")
    w("Two runs, a column each. Native: the Linux build with the emulated tools above. Wine:")
    w("the Windows build under Wine (tests/deletion/hostile/hostile_names_wine_test.cpp), with")
    w("Wine's real `cmd.exe` (its `rd` and `del` really delete) and `attrib`, and confined fakes")
    w("for `takeown`, `icacls` and `powershell` (Wine lacks the first and stubs the others); the")
    w("prefix has no Z: drive and one drive, T:, mapped to the test's own folder. A Wine case")
    w("also requires that `takeown` and `icacls` saw exactly the target and that no PowerShell")
    w("was needed: on Windows the first `cmd` attempt removes every one of these names. The")
    w("file that goes (the target, or the file inside the target folder) is read-only and")
    w("hidden; the victims include a read-only file, and are compared with their attributes.")
    w("")

    rows = {}
    for _, _, p, ran, failed in names:
        key = (p.get("row", "?"), p.get("target_name", "?"), p.get("typed", "?"),
               p.get("decoys", ""))
        rows.setdefault(key, {})[f'{p.get("as")} {p.get("attempt")}'] = mark(ran, failed)
    wine_marks = {}
    differences = {}
    wine_decoys = {}
    for _, _, p, ran, failed in wine:
        label = p.get("row", "?")
        why = p.get("wine_difference")
        if why and not ran and not failed:
            wine_marks[(label, p.get("as"))] = "Wine differs"
            differences.setdefault(why, []).append(
                (f'{label} ({p.get("as")})', seen_under_wine(p.get("_skipped", ""))))
        else:
            wine_marks[(label, p.get("as"))] = mark(ran, failed)
        wine_decoys[label] = p.get("decoys", "")
    columns = ["file 1", "file 2", "file 3", "folder 1", "folder 2"]
    wine_columns = ["file", "folder"]
    w("## Names")
    w("")
    w("| hostile | name used | typed | decoys beside it | "
      + " | ".join(f"native {c}" for c in columns) + " | "
      + " | ".join(f"Wine {c}" for c in wine_columns) + " |")
    w("|---|---|---|---|" + "---|" * (len(columns) + len(wine_columns)))

    def wine_cell(row, kind):
        if not wine:
            return "not run"
        if row in left_out:
            return "left out"
        return wine_marks.get((row, kind), "-")

    for (row, name, typed, decoys), results in rows.items():
        shown = shorten(visible(name)) + ("" if len(name) <= 40 else f" ({len(name)} chars)")
        shown_decoys = ", ".join(code(shorten(d)) for d in decoys.split("\t") if d) or "-"
        w(f"| {code(row)} | {code(shown)} | {typed} | {shown_decoys} | "
          + " | ".join(results.get(c, "-") for c in columns) + " | "
          + " | ".join(wine_cell(row, c) for c in wine_columns) + " |")
    w("")
    passed = [c for c in names if c[3] and not c[4]]
    victims = sum(int(c[2].get("victims", 0)) for c in names if c[3])
    changed = sum(int(c[2].get("victims_changed", 0)) for c in names if c[3])
    w(f"Native: names tried: {len(rows)}; runs: {len(names)} (each name as a file with 3")
    w(f"attempt patterns and as a folder with 2); targets removed: {len(passed)} of")
    w(f"{len(names)}; victims checked: {victims}, of which changed: {changed}.")
    w("")
    if wine:
        wine_ran = [c for c in wine if c[3]]
        wine_passed = [c for c in wine_ran if not c[4]]
        wine_names = {c[2].get("row") for c in wine}
        known = sum(len(v) for v in differences.values())
        w(f"Wine: names tried: {len(wine_names)} (each as a file and as a folder; "
          f"{len(left_out)} left out, below);")
        w(f"runs: {len(wine)}; passed in full: {len(wine_passed)}; known Wine differences: "
          f"{known};")
        w(f"failed: {len([c for c in wine_ran if c[4]])}. Victims checked in the passing runs: "
          f"{sum(int(c[2].get('victims', 0)) for c in wine_passed)},")
        w(f"of which changed: {sum(int(c[2].get('victims_changed', 0)) for c in wine_passed)}.")
        w("")
        w("### Wine run: names left out")
        w("")
        w("| hostile | why |")
        w("|---|---|")
        for row, why in left_out.items():
            w(f"| {code(row)} | {cell(why)} |")
        w("")
        w("### Wine run: known Wine differences")
        w("")
        w("The code follows Windows' cmd; these runs still ran in full, and were marked")
        w("skipped because Wine's cmd behaves otherwise (a marked run that passes fails, so")
        w("the mark cannot outlive the difference).")
        w("")
        w("| difference | run | what Wine's cmd did |")
        w("|---|---|---|")
        for why, which in differences.items():
            for run, seen in sorted(which):
                w(f"| {cell(why)} | {code(run)} | {code(seen) if seen != '-' else seen} |")
        w("")
        native_decoys = {k[0]: k[3] for k in rows}
        changed_decoys = [(r, d) for r, d in wine_decoys.items() if d != native_decoys.get(r)]
        if changed_decoys:
            w("Decoys that differ under Wine (the search path and the current folder hold `:`,")
            w("so no name below the parent can equal them; `%DATE%` is Wine's own date):")
            w("")
            for r, d in changed_decoys:
                shown = ", ".join(code(shorten(x)) for x in d.split("\t") if x) or "none"
                w(f"- {code(r)}: {shown}")
            w("")

    nothing_named(w, nothing, nothing_wine)
    win32_rewrites_and_guard_rails(w)

    w("## Faults")
    w("")
    w("| fault | target | expected | result |")
    w("|---|---|---|---|")
    for _, _, p, ran, failed in faults:
        w(f'| {p.get("row")} | {p.get("as")} | {p.get("expected")} | {mark(ran, failed)} |')
    w("")
    w("Every fault row also checks that the message is valid UTF-8, that nothing but the")
    w("target changed (nothing at all when the outcome is a failure), and that no violation")
    w("was recorded.")
    w("")

    w("## Links")
    w("")
    w("The link's destination lies outside the sandbox, so any tool that followed the link")
    w("would be refused and recorded; the destination is also compared byte for byte.")
    w("")
    w("| link | expected | result |")
    w("|---|---|---|")
    for _, _, p, ran, failed in links:
        w(f'| {p.get("row")} | {p.get("expected")} | {mark(ran, failed)} |')
    w("")
    tree_rows = ["| tree | expected | result |", "|---|---|---|"]
    for _, _, p, ran, failed in trees:
        tree_rows.append(f'| {p.get("row")} | {p.get("expected")} | {mark(ran, failed)} |')
    w(LINKS_INSIDE_A_FOLDER.replace("TREES_TABLE", "\n".join(tree_rows)))
    w(WHERE_CODE_COMES_FROM)

    if others:
        w("## Other checks")
        w("")
        w("| suite | test | result |")
        w("|---|---|---|")
        for cls, name, _, ran, failed in others:
            w(f"| {cls} | {name} | {mark(ran, failed)} |")
        w("")
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1:])
