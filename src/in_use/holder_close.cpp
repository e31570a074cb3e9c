#include "in_use/holder_close.h"

#include "in_use/service_control.h"

namespace valmoro {

HolderClose native_holder_close() {
  return {askable_holders, ask_holders_to_close,
          [](const std::vector<Holder>& holders) { wait_for_holders(holders, kHolderCloseBound); },
          [](const std::vector<Service>& services) {
            return stop_services(services, kHolderCloseBound);
          },
          start_service};
}

}  // namespace valmoro
