#include "base/internal_error.h"

namespace valmoro {

std::string internal_error_line(const std::exception_ptr& caught) {
  try {
    std::rethrow_exception(caught);
  } catch (const std::exception& e) {
    return std::string("内部错误: ") + e.what();
  } catch (...) {
    return "内部错误: 未知";
  }
}

}  // namespace valmoro
