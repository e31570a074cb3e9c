#include "in_use/holder_close.h"

#include <algorithm>

#include "in_use/service_control.h"

namespace valmoro {
namespace {

std::chrono::milliseconds left_until(HolderClose::Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return std::max(left, std::chrono::milliseconds{0});
}

}  // namespace

HolderClose native_holder_close() {
  return {askable_holders, ask_holders_to_close,
          [](const std::vector<Holder>& holders, HolderClose::Deadline deadline) {
            wait_for_holders(holders, left_until(deadline));
          },
          [](const std::vector<Service>& services, HolderClose::Deadline deadline) {
            return stop_services(services, left_until(deadline));
          },
          start_service};
}

}  // namespace valmoro
