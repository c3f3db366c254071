// SPDX-License-Identifier: MIT
// The game's imports: each hands over to the page (index.html defines window.bumbaPage).
mergeInto(LibraryManager.library, {
  bumba_sleep__deps: ['$Asyncify'],
  bumba_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) { bumbaPage.sleep(ms, wakeUp); });
  },
  bumba_next_event: function (fields) {
    var event = bumbaPage.nextEvent();
    if (!event) return 0;
    for (var i = 0; i < event.length; i++) HEAP32[(fields >> 2) + i] = event[i];
    return 1;
  },
  bumba_tone_clock_ms: function () { return bumbaPage.toneClockMs(); },
  bumba_tone: function (frequency, ticks, start, end) { bumbaPage.tone(frequency, ticks, start, end); },
  bumba_canvas_size: function (size) {
    var canvas = bumbaPage.canvas;
    HEAP32[size >> 2] = canvas.width;
    HEAP32[(size >> 2) + 1] = canvas.height;
  },
  bumba_present: function (pixels, width, height, rects, count, bx, by, bw, bh) {
    var list = [];
    for (var i = 0; i < count * 4; i++) list.push(HEAP32[(rects >> 2) + i]);
    bumbaPage.present(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height, list,
                      [bx, by, bw, bh]);
  },
  bumba_screenshot: function (pixels, width, height) {
    bumbaPage.screenshot(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
  },
  bumba_local_hundredths: function () { return bumbaPage.localHundredths(); },
  bumba_english: function () { return bumbaPage.language === "en" ? 1 : 0; },
  bumba_freeze: function () { bumbaPage.freeze(); },
  bumba_ended: function (status) { bumbaPage.ended(status); },
  bumba_failed: function (message) { bumbaPage.failed(UTF8ToString(message)); },
  bumba_replay_waiting: function () { return bumbaPage.replay.waiting ? 1 : 0; },
  bumba_replay_size: function () { return bumbaPage.replay.bytes ? bumbaPage.replay.bytes.length : 0; },
  bumba_replay_copy: function (text) { HEAPU8.set(bumbaPage.replay.bytes, text); },
  bumba_replay_refused: function (reason) { bumbaPage.replayRefused(UTF8ToString(reason)); },
  bumba_replay_length: function (length) { bumbaPage.replay.length = UTF8ToString(length); },
  bumba_replay_playing: function (playing) { bumbaPage.replayPlaying(playing !== 0); },
  bumba_utc_date: function (text, size) {
    stringToUTF8(new Date().toISOString().slice(0, 19).replace("T", " ") + " UTC", text, size);
  },
  bumba_explosion: function (x, y, radius) { bumbaPage.explosions.push([x, y, radius]); },
  bumba_record: function (text, length) { bumbaPage.record(UTF8ToString(text, length)); },
});
