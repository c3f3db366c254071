// SPDX-License-Identifier: MIT
#pragma once

#include "services/bounded_queue.h"
#include "services/key_code.h"

namespace bumba {

/// The waiting keys: first in, first out, 15 places like the PC keyboard buffer. A platform adds
/// keys from any thread; PollKey is the only reader. A key pressed while it is full is lost.
class KeyQueue final : public BoundedQueue<KeyCode, 15> {};

}  // namespace bumba
