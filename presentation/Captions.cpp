/*
 * Registers one Caption instantiation for each row of kCaptions, under the behaviour and field
 * names in that row.
 */
#include "presentation/Captions.h"

#include <utility>

namespace game {

namespace {
// The comma fold runs in index order, so row 0 is added first.
template <std::size_t... I>
void registerAll(engine::Registry& r, std::index_sequence<I...>) {
    ((r.add<Caption<I>>(Caption<I>::names.behaviour)
          .field(Caption<I>::names.japanese, &Caption<I>::japanese)
          .field(Caption<I>::names.english, &Caption<I>::english)),
     ...);
}
}  // namespace

void registerCaptions(engine::Registry& r) { registerAll(r, std::make_index_sequence<kCaptions.size()>{}); }

}  // namespace game
