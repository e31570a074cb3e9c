#include "window/clean_dnd_path.h"

#include "deletion/trim.h"

namespace valmoro {

std::string clean_dnd_path(std::string_view raw) {
  std::string text = trim(raw);
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
    text = text.substr(1, text.size() - 2);
  }
  if (const auto cut = text.find(" {"); cut != std::string::npos) {
    text.erase(cut);
  }
  return text;
}

}  // namespace valmoro
