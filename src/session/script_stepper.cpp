// SPDX-License-Identifier: MIT
#include "session/script_stepper.h"

namespace bumba {

void ScriptStepper::AtPoll(const Display& display) {
  while (!done() && ActOnToken(display)) {
  }
}

bool ScriptStepper::Settle() {
  const bool first = !token_started_;
  token_started_ = true;
  return rules_.Settled(first);
}

bool ScriptStepper::ActOnToken(const Display& display) {
  const ScriptToken& token = *token_;
  switch (token.action) {
    case ScriptAction::kKey:
      if (!token.at_once && !Settle()) return false;
      if (token.at_ms) {
        rules_.AwaitMark(*token.at_ms);
        if (done()) return false;  // stopped while it waited
      }
      keys_.Push(token.key);  // a key typed into a full queue is lost, as on the PC
      break;
    case ScriptAction::kPolls:
      if (!PollsDone(token.amount, token_started_, polls_left_) && !rules_.IdlePollsPass()) return false;
      break;
    case ScriptAction::kWait: {
      const bool first = !token_started_;
      token_started_ = true;
      if (!rules_.Waited(token.amount, first)) return false;
      break;
    }
    case ScriptAction::kClock: rules_.SetClock(token.time); break;
    case ScriptAction::kShot:
      if (!Settle()) return false;
      rules_.Shot(token.name, display);
      break;
    case ScriptAction::kLanguage:
    case ScriptAction::kSettings: break;  // read before the game started
  }
  ++next_;
  ++token_;
  token_started_ = false;
  return true;
}

}  // namespace bumba
