// SPDX-License-Identifier: MIT
#include "session/script_recorder.h"

#include <algorithm>

#include "session/script.h"

namespace bumba {

// Lines are built by appending: GCC 12 at -O3 warns falsely about chains of operator+.

void ScriptRecorder::WriteHeader(std::string_view version, std::string_view date, Language language,
                                 const std::optional<GameSettings>& settings) {
  std::string line = "# bumbarabanovka ";
  line.append(version).append(", recorded ").append(date);
  line.append("; replay: bumbarabanovka --replay FILE, or bumbarabanovka-headless run @FILE\n");
  line.append(LanguageToken(language)).append("\n");
  if (settings) line.append(SettingsToken(*settings)).append("\n");
  Write(line);
}

void ScriptRecorder::AtPoll(std::optional<KeyCode> key_taken) {
  ++poll_;
  if (!key_taken || key_taken->empty()) return;
  std::string line;
  if (poll_ >= at_ + 2) {
    line.append("polls:").append(std::to_string(poll_ - at_ - 1)).append(" +").append(KeyToken(*key_taken));
    at_ = poll_;
  } else if (poll_ == at_ || last_taken_ == at_) {
    // Put in at the replay's place: taken there, or at the next poll behind the key taken there.
    line.append("+").append(KeyToken(*key_taken));
  } else {
    // One poll past the replay's place with nothing waiting there: no token lands on it.
    line.append("polls:1 +").append(KeyToken(*key_taken)).append("  # taken at poll ");
    line.append(std::to_string(poll_)).append(" in the game, one later here");
    at_ += 2;
  }
  if (now_ms_ && line.find('#') == std::string::npos) {
    line.append("  ").append(
        TimeMark(static_cast<std::uint64_t>(std::max<std::int64_t>(now_ms_() - start_ms_, 0))));
  }
  last_taken_ = std::max(poll_, at_);
  Write(line.append("\n"));
}

void ScriptRecorder::ClockRead(const TimeOfDay& time) {
  // The reading follows poll `poll_`. One poll past the replay's place cannot be reached: the
  // clock is set a poll early, which reads the same as long as no game time passes in between
  // (the main menu, the only reader, polls without pausing).
  std::string line;
  if (poll_ >= at_ + 2) {
    line.append("polls:").append(std::to_string(poll_ - at_ - 1)).append(" ");
    at_ = poll_;
  }
  Write(line.append("clock:").append(FormatTimeOfDay(time)).append("\n"));
}

void ScriptRecorder::Finish() {
  std::string line = "# the game polled ";
  Write(line.append(std::to_string(poll_)).append(" times\n"));
}

void ScriptRecorder::Write(const std::string& line) {
  if (failed_) return;
  if (!sink_(line)) failed_ = true;
}

}  // namespace bumba
