#include "tk/embedded_fs.h"

#include <tcl.h>

#include <sys/stat.h>

#include <fcntl.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tk/embedded_files.h"

namespace valmoro {
namespace {

// What the embedded files make up: each file by its path below the root, each folder (the
// root is "") with its entries. Built once, read-only afterwards.
struct Tree {
  struct Entry {
    std::string name;
    bool is_folder;
  };
  std::map<std::string, std::string_view, std::less<>> files;
  std::map<std::string, std::vector<Entry>, std::less<>> folders;
};

const Tree& tree() {
  static const Tree built = [] {
    Tree t;
    t.folders[""];
    for (const EmbeddedFile& file : embedded_files()) {
      std::string path(file.path);
      t.files.emplace(path, file.data);
      bool is_folder = false;
      while (true) {
        const std::size_t slash = path.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
        auto& entries = t.folders[parent];
        const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        if (std::none_of(entries.begin(), entries.end(),
                         [&](const Tree::Entry& e) { return e.name == name; })) {
          entries.push_back({name, is_folder});
        }
        if (slash == std::string::npos) break;
        path = parent;
        is_folder = true;
      }
    }
    return t;
  }();
  return built;
}

std::string_view text_of(Tcl_Obj* path) {
  int length = 0;
  const char* text = Tcl_GetStringFromObj(path, &length);
  return std::string_view(text, static_cast<std::size_t>(length));
}

// Every path that starts with the root is ours, also one whose ".." would climb out of it:
// handed to the native layer, Windows would read "/valmoro|/../x" as "/x" on the current drive.
bool is_ours(Tcl_Obj* path) {
  return text_of(path).substr(0, kEmbeddedRoot.size()) == kEmbeddedRoot;
}

// The path below the root that a Tcl path names, with "." and ".." resolved; nothing when the
// path is not below the root or leaves it.
std::optional<std::string> inside_path(Tcl_Obj* path) {
  if (!is_ours(path)) return std::nullopt;
  const std::string_view whole = text_of(path);
  std::vector<std::string_view> parts;
  std::string_view rest = whole.substr(kEmbeddedRoot.size());
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string inside;
  for (const std::string_view part : parts) {
    if (!inside.empty()) inside += '/';
    inside += part;
  }
  return inside;
}

enum class Kind { Missing, File, Folder };

Kind kind_of(const std::optional<std::string>& inside, std::string_view* data = nullptr) {
  if (!inside) return Kind::Missing;
  const Tree& t = tree();
  if (const auto file = t.files.find(*inside); file != t.files.end()) {
    if (data != nullptr) *data = file->second;
    return Kind::File;
  }
  return t.folders.count(*inside) != 0 ? Kind::Folder : Kind::Missing;
}

// A read-only channel over one embedded file's bytes.
struct Reader {
  std::string_view data;
  std::size_t at = 0;
};

int reader_close(ClientData instance, Tcl_Interp*) {
  delete static_cast<Reader*>(instance);
  return 0;
}

int reader_input(ClientData instance, char* buf, int to_read, int*) {
  auto& reader = *static_cast<Reader*>(instance);
  const std::size_t n = std::min(static_cast<std::size_t>(to_read), reader.data.size() - reader.at);
  std::memcpy(buf, reader.data.data() + reader.at, n);
  reader.at += n;
  return static_cast<int>(n);
}

int reader_output(ClientData, const char*, int, int* error) {
  *error = EBADF;
  return -1;
}

Tcl_WideInt reader_wide_seek(ClientData instance, Tcl_WideInt offset, int mode, int* error) {
  auto& reader = *static_cast<Reader*>(instance);
  const Tcl_WideInt base = mode == SEEK_SET   ? 0
                           : mode == SEEK_CUR ? static_cast<Tcl_WideInt>(reader.at)
                                              : static_cast<Tcl_WideInt>(reader.data.size());
  const Tcl_WideInt target = base + offset;
  if (target < 0 || target > static_cast<Tcl_WideInt>(reader.data.size())) {
    *error = EINVAL;
    return -1;
  }
  reader.at = static_cast<std::size_t>(target);
  return target;
}

int reader_seek(ClientData instance, long offset, int mode, int* error) {
  return static_cast<int>(reader_wide_seek(instance, offset, mode, error));
}

void reader_watch(ClientData, int) {}

int reader_handle(ClientData, int, ClientData*) { return TCL_ERROR; }

int reader_block_mode(ClientData, int) { return 0; }

const Tcl_ChannelType kReaderType = {
    "valmoro-embedded",
    TCL_CHANNEL_VERSION_5,
    reader_close,
    reader_input,
    reader_output,
    reader_seek,
    nullptr,  // setOptionProc
    nullptr,  // getOptionProc
    reader_watch,
    reader_handle,
    nullptr,  // close2Proc
    reader_block_mode,
    nullptr,  // flushProc
    nullptr,  // handlerProc
    reader_wide_seek,
    nullptr,  // threadActionProc
    nullptr,  // truncateProc
};

int fs_path_in(Tcl_Obj* path, ClientData*) { return is_ours(path) ? TCL_OK : -1; }

int fs_normalize(Tcl_Interp*, Tcl_Obj* path, int next_checkpoint) {
  return is_ours(path) ? static_cast<int>(text_of(path).size()) : next_checkpoint;
}

Tcl_Obj* fs_path_type(Tcl_Obj*) { return Tcl_NewStringObj("embedded", -1); }

Tcl_Obj* fs_separator(Tcl_Obj*) { return Tcl_NewStringObj("/", 1); }

int fs_stat(Tcl_Obj* path, Tcl_StatBuf* buf) {
  std::string_view data;
  const Kind kind = kind_of(inside_path(path), &data);
  if (kind == Kind::Missing) {
    Tcl_SetErrno(ENOENT);
    return -1;
  }
  std::memset(buf, 0, sizeof *buf);
  buf->st_mode = kind == Kind::Folder ? (S_IFDIR | 0555) : (S_IFREG | 0444);
  buf->st_nlink = 1;
  buf->st_size = static_cast<decltype(buf->st_size)>(data.size());
  return 0;
}

int fs_access(Tcl_Obj* path, int mode) {
  if (kind_of(inside_path(path)) == Kind::Missing) {
    Tcl_SetErrno(ENOENT);
    return -1;
  }
  if (mode & W_OK) {
    Tcl_SetErrno(EACCES);
    return -1;
  }
  return 0;
}

Tcl_Channel fs_open(Tcl_Interp* interp, Tcl_Obj* path, int mode, int) {
  std::string_view data;
  const Kind kind = kind_of(inside_path(path), &data);
  const int error = kind == Kind::Missing                              ? ENOENT
                    : kind == Kind::Folder                             ? EISDIR
                    : (mode & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) ? EACCES
                                                                       : 0;
  if (error != 0) {
    Tcl_SetErrno(error);
    if (interp != nullptr) {
      Tcl_SetObjResult(interp, Tcl_ObjPrintf("couldn't open \"%s\": %s", Tcl_GetString(path),
                                             Tcl_PosixError(interp)));
    }
    return nullptr;
  }
  static std::atomic<unsigned> serial{0};
  const std::string name = "embedded" + std::to_string(serial++);
  return Tcl_CreateChannel(&kReaderType, name.c_str(), new Reader{data}, TCL_READABLE);
}

bool wanted(const Tcl_GlobTypeData* types, Kind kind) {
  if (types == nullptr || (types->type & (TCL_GLOB_TYPE_DIR | TCL_GLOB_TYPE_FILE)) == 0) {
    return kind != Kind::Missing;
  }
  return ((types->type & TCL_GLOB_TYPE_DIR) && kind == Kind::Folder) ||
         ((types->type & TCL_GLOB_TYPE_FILE) && kind == Kind::File);
}

int fs_match(Tcl_Interp*, Tcl_Obj* result, Tcl_Obj* path, const char* pattern,
             Tcl_GlobTypeData* types) {
  // Nothing is mounted inside the embedded files.
  if (types != nullptr && (types->type & TCL_GLOB_TYPE_MOUNT)) return TCL_OK;
  const std::optional<std::string> inside = inside_path(path);
  if (pattern == nullptr) {
    if (wanted(types, kind_of(inside))) Tcl_ListObjAppendElement(nullptr, result, path);
    return TCL_OK;
  }
  if (!inside) return TCL_OK;
  const Tree& t = tree();
  const auto folder = t.folders.find(*inside);
  if (folder == t.folders.end()) return TCL_OK;
  for (const Tree::Entry& entry : folder->second) {
    if (!Tcl_StringCaseMatch(entry.name.c_str(), pattern, 0)) continue;
    if (!wanted(types, entry.is_folder ? Kind::Folder : Kind::File)) continue;
    Tcl_Obj* name = Tcl_NewStringObj(entry.name.c_str(), -1);
    Tcl_IncrRefCount(name);
    Tcl_ListObjAppendElement(nullptr, result, Tcl_FSJoinToPath(path, 1, &name));
    Tcl_DecrRefCount(name);
  }
  return TCL_OK;
}

Tcl_Obj* fs_volumes() {
  static Tcl_Obj* const volumes = [] {
    Tcl_Obj* list = Tcl_NewStringObj(kEmbeddedRoot.data(), static_cast<int>(kEmbeddedRoot.size()));
    Tcl_IncrRefCount(list);
    return list;
  }();
  // The caller releases its reference.
  Tcl_IncrRefCount(volumes);
  return volumes;
}

// Every change is refused as denied: left unset, Tcl would report a missing file, which
// "file delete" takes as done.
int refuse() {
  Tcl_SetErrno(EACCES);
  return -1;
}
int fs_create_directory(Tcl_Obj*) { return refuse(); }
int fs_delete_file(Tcl_Obj*) { return refuse(); }
int fs_copy_file(Tcl_Obj*, Tcl_Obj*) { return refuse(); }
int fs_rename_file(Tcl_Obj*, Tcl_Obj*) { return refuse(); }
int fs_remove_directory(Tcl_Obj* path, int, Tcl_Obj** error) {
  *error = path;
  Tcl_IncrRefCount(path);
  return refuse();
}
int fs_copy_directory(Tcl_Obj* from, Tcl_Obj*, Tcl_Obj** error) {
  *error = from;
  Tcl_IncrRefCount(from);
  return refuse();
}

// Attributes, links, native code and a current folder stay unset: Tcl reports them as failed.
const Tcl_Filesystem kEmbeddedFs = {
    "valmoro-embedded",
    sizeof(Tcl_Filesystem),
    TCL_FILESYSTEM_VERSION_1,
    fs_path_in,
    nullptr,  // dupInternalRepProc
    nullptr,  // freeInternalRepProc
    nullptr,  // internalToNormalizedProc
    nullptr,  // createInternalRepProc
    fs_normalize,
    fs_path_type,
    fs_separator,
    fs_stat,
    fs_access,
    fs_open,
    fs_match,
    nullptr,  // utimeProc
    nullptr,  // linkProc
    fs_volumes,
    nullptr,  // fileAttrStringsProc
    nullptr,  // fileAttrsGetProc
    nullptr,  // fileAttrsSetProc
    fs_create_directory,
    fs_remove_directory,
    fs_delete_file,
    fs_copy_file,
    fs_rename_file,
    fs_copy_directory,
    fs_stat,  // lstatProc
    nullptr,  // loadFileProc
    nullptr,  // getCwdProc
    nullptr,  // chdirProc
};

}  // namespace

std::string embedded_path(std::string_view inside) {
  return std::string(kEmbeddedRoot) + std::string(inside);
}

void register_embedded_fs() {
  static std::once_flag once;
  std::call_once(once, [] {
    tree();
    Tcl_FSRegister(nullptr, &kEmbeddedFs);
  });
}

}  // namespace valmoro
