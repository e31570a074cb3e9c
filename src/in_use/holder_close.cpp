#include "in_use/holder_close.h"

namespace valmoro {

HolderClose native_holder_close() {
  return {askable_holders, ask_holders_to_close,
          [](const std::vector<Holder>& holders) { wait_for_holders(holders, kHolderCloseBound); }};
}

}  // namespace valmoro
