#include "paths/unseen_drive.h"

namespace valmoro {

std::optional<UnseenDrive> unseen_drive(const std::string&) { return std::nullopt; }

}  // namespace valmoro
