// SPDX-License-Identifier: MIT
#include "frontend/held_keys.h"

namespace bumba::frontend {

// Lets distinct presses through unconditionally; one waiting key or tone stops a repeat.
bool DeliversKeyEvent(bool repeat, const Backlog& backlog) {
  if (!repeat) return true;
  return backlog.keys_waiting == 0 && backlog.tones_waiting == 0;
}

}  // namespace bumba::frontend
