// The table form every screen-level state machine of the game uses: per state an enter, an
// update and an exit handler. Update returns the next state; on a change exit(old) runs, then
// enter(new), and the new state's update runs first in the following frame.
#pragma once

#include <cstdint>

template <typename Context, int N>
struct StateHandlerTable {
  using Enter = void (*)(Context* context, int32_t previous);
  using Update = int32_t (*)(Context* context);
  using Exit = void (*)(Context* context, int32_t next);
  static constexpr int kStates = N;

  Enter enter[N];
  Update update[N];
  Exit exit[N];
};

// The shared empty handlers of states with nothing to do on entry or exit.
template <typename Context>
void EmptyStateHandler(Context*, int32_t) {}

// One frame of a machine whose current state is `state`. A state outside the table stays
// where it is and runs nothing.
template <typename Context, int N>
void StepStateTable(const StateHandlerTable<Context, N>& table, Context* context, int32_t& state) {
  if (state < 0 || state >= N) return;
  const int32_t next = table.update[state](context);
  if (next == state || next < 0 || next >= N) return;
  table.exit[state](context, next);
  table.enter[next](context, state);
  state = next;
}
