#pragma once
// A bug caught where a thread or a callback ends, in the words the outcome shows it in.

#include <exception>
#include <string>

namespace valmoro {

// "内部错误: " and what `caught` says (std::exception::what()), or "未知" for anything else.
std::string internal_error_line(const std::exception_ptr& caught);

}  // namespace valmoro
