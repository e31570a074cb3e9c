#include "paths/confirmed_entry.h"

namespace valmoro {

bool still_confirmed(const std::string& path, const std::optional<FileIdentity>& confirmed,
                     const EntryQueries& queries) {
  if (!queries.identity) return queries.there(path);
  const std::optional<FileIdentity> now = queries.identity(path);
  if (confirmed) return now == confirmed;
  return !now && queries.there(path);
}

}  // namespace valmoro
