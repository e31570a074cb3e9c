#pragma once
// What a press of the delete button does with the text in the path field, for tests that start
// from a typed text: the target it names, then the deletion of that target.

#include <string_view>

#include "deletion/deletion.h"
#include "deletion/target.h"

namespace valmoro {

inline DeleteOutcome force_delete(std::string_view text, const DeletionPlatform& platform) {
  return delete_target(resolve_target(text, platform), platform);
}

inline DeleteOutcome force_delete(std::string_view text) {
  return force_delete(text, native_platform());
}

}  // namespace valmoro
