// SPDX-License-Identifier: MIT
// The one interpreter of a run script's tokens, under rules that say at which polls the game is
// settled and the clock has run: what goes in at which poll, and what is asked of the rules.
#include "session/script_stepper.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "services/display.h"

namespace bumba {
namespace {

/// Rules whose game is settled at the polls named, and whose clock has run for a wait after the
/// given number of polls of it; every call is written down.
class TableRules final : public StepRules {
 public:
  std::set<int> settled_polls;
  int wait_polls = 0;
  int poll = 0;
  std::vector<std::string> calls;
  ScriptStepper* stepper = nullptr;  // stopped during a time mark's wait when stop_at_mark
  bool stop_at_mark = false;
  bool idle_polls_pass = false;

  bool Settled(bool first) override {
    calls.push_back("settled" + std::string(first ? " first" : "") + " @" + std::to_string(poll));
    return settled_polls.contains(poll);
  }
  bool Waited(std::uint64_t wait_ms, bool first) override {
    if (first) waited_ = 0;
    calls.push_back("wait " + std::to_string(wait_ms) + (first ? " first" : "") + " @" +
                    std::to_string(poll));
    return waited_++ >= wait_polls;
  }
  bool IdlePollsPass() override { return idle_polls_pass; }
  void AwaitMark(std::uint64_t at_ms) override {
    calls.push_back("mark " + std::to_string(at_ms) + " @" + std::to_string(poll));
    if (stop_at_mark) stepper->Stop();
  }
  void SetClock(const TimeOfDay& time) override {
    calls.push_back("clock " + std::to_string(time.hours) + " @" + std::to_string(poll));
  }
  void Shot(const std::string& name, const Display& /*display*/) override {
    calls.push_back("shot " + name + " @" + std::to_string(poll));
  }

 private:
  int waited_ = 0;
};

/// The polls (from 1) at which each key went in, stepping `script` for `polls` polls.
struct Stepped {
  std::vector<std::string> keys;  // "char@poll"
  std::vector<std::string> calls;
  std::size_t tokens_done = 0;
};

Stepped Step(const std::string& script, TableRules& rules, int polls) {
  KeyQueue keys;
  ScriptStepper stepper(ReadScript(script), keys, rules);
  rules.stepper = &stepper;
  const auto display = std::make_unique<Display>();
  Stepped stepped;
  for (rules.poll = 1; rules.poll <= polls; ++rules.poll) {
    stepper.AtPoll(*display);
    while (const auto key = keys.Pop()) {
      stepped.keys.push_back(std::string(1, static_cast<char>((*key)[0])) + "@" + std::to_string(rules.poll));
    }
  }
  stepped.calls = rules.calls;
  stepped.tokens_done = stepper.tokens_done();
  return stepped;
}

TEST(ScriptStepper, ActsOnEachTokenAtThePollItsRuleAllows) {
  struct Case {
    const char* what;
    const char* script;
    std::set<int> settled;
    int wait_polls;
    std::vector<std::string> keys;
    std::vector<std::string> calls;
    bool idle_polls_pass = false;
  };
  const std::vector<Case> cases = {
      {"a plain key waits for the game to settle, asking first once",
       "char:97",
       {3},
       0,
       {"a@3"},
       {"settled first @1", "settled @2", "settled @3"}},
      {"a key with a plus goes in at once, the next one waits",
       "+char:97 char:98",
       {2},
       0,
       {"a@1", "b@2"},
       {"settled first @1", "settled @2"}},
      {"polls:N lets N polls go by between", "+char:97 polls:2 +char:98", {}, 0, {"a@1", "b@4"}, {}},
      {"polls:0 goes on at the same poll", "+char:97 polls:0 +char:98", {}, 0, {"a@1", "b@1"}, {}},
      {"a wait asks the clock at each poll, first at the first",
       "wait:40 +char:97",
       {},
       2,
       {"a@3"},
       {"wait 40 first @1", "wait 40 @2", "wait 40 @3"}},
      {"a shot waits to settle and goes to the sink",
       "shot:one +char:97",
       {2},
       0,
       {"a@2"},
       {"settled first @1", "settled @2", "shot one @2"}},
      {"clock: goes to the rules at once", "clock:07:08:09.10 +char:97", {}, 0, {"a@1"}, {"clock 7 @1"}},
      {"a key's time mark is awaited before it goes in",
       "+char:97  # at 1.250 s\n",
       {},
       0,
       {"a@1"},
       {"mark 1250 @1"}},
      {"the rules may let the polls of an idle game pass at once",
       "+char:97 polls:5 +char:98",
       {},
       0,
       {"a@1", "b@1"},
       {},
       true},
  };
  for (const Case& c : cases) {
    TableRules rules;
    rules.settled_polls = c.settled;
    rules.wait_polls = c.wait_polls;
    rules.idle_polls_pass = c.idle_polls_pass;
    const Stepped stepped = Step(c.script, rules, 4);
    EXPECT_EQ(stepped.keys, c.keys) << c.what;
    EXPECT_EQ(stepped.calls, c.calls) << c.what;
  }
}

TEST(ScriptStepper, AStopDuringATimeMarksWaitLosesTheKeyAndEndsTheScript) {
  TableRules rules;
  rules.stop_at_mark = true;
  const Stepped stepped = Step("+char:97  # at 0.500 s\n+char:98", rules, 3);
  EXPECT_TRUE(stepped.keys.empty());
  EXPECT_EQ(stepped.calls, (std::vector<std::string>{"mark 500 @1"}));
  EXPECT_EQ(stepped.tokens_done, 2U);  // stopped: every token counts as done
}

}  // namespace
}  // namespace bumba
