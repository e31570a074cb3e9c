#pragma once
// What an own removal, on either platform, reports of the entries that stayed: the first of them,
// and whether every one of them stayed for a cause that may pass by itself.

#include <string>
#include <utility>

#include "deletion/own_removal.h"

namespace valmoro {

enum class StayCause {
  // A folder that is not empty because entries stayed inside it: no cause of its own.
  kNotEmpty,
  // Held by another program that shares no deletion (a sharing violation).
  kInUse,
  // Its deletion was accepted while its name stayed.
  kMarked,
  kOther,
};

class OwnRemovalReport {
 public:
  // The first entry that stays is the one reported; the rest are counted by their causes.
  void stayed(StayCause cause, const std::string& message, const std::string& path) {
    if (cause == StayCause::kMarked && result_.stayed.empty()) marked_first_ = true;
    if (cause == StayCause::kInUse) in_use_seen_ = true;
    if (cause == StayCause::kMarked || cause == StayCause::kOther) stayed_otherwise_ = true;
    if (cause == StayCause::kInUse || cause == StayCause::kOther) other_cause_ = true;
    if (!result_.stayed.empty()) return;
    result_.message = message;
    result_.stayed = path;
  }

  OwnRemovalResult result() && {
    result_.gone = result_.stayed.empty();
    result_.only_in_use = !result_.gone && in_use_seen_ && !stayed_otherwise_;
    result_.marked = marked_first_ && !other_cause_;
    return std::move(result_);
  }

 private:
  OwnRemovalResult result_;
  bool marked_first_ = false;
  bool in_use_seen_ = false;
  // Something stayed for a cause other than being in use or a folder not empty.
  bool stayed_otherwise_ = false;
  // Something stayed for a cause other than being marked or a folder not empty.
  bool other_cause_ = false;
};

}  // namespace valmoro
