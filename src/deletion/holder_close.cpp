#include "deletion/holder_close.h"

namespace valmoro {

HolderClose native_holder_close() {
  return {askable_holders, ask_holders_to_close,
          [](const std::vector<Holder>& holders, const std::function<void()>& serve) {
            wait_for_holders(holders, kHolderCloseBound, serve);
          }};
}

}  // namespace valmoro
