// SPDX-License-Identifier: MIT
// The game's imports: each hands over to the page (index.html defines window.bumbaPage).
mergeInto(LibraryManager.library, {
  BumbaSleep__deps: ['$Asyncify'],
  BumbaSleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) { bumbaPage.sleep(ms, wakeUp); });
  },
  BumbaNextEvent: function (fields) {
    var event = bumbaPage.nextEvent();
    if (!event) return 0;
    for (var i = 0; i < event.length; i++) HEAP32[(fields >> 2) + i] = event[i];
    return 1;
  },
  BumbaToneClockMs: function () { return bumbaPage.toneClockMs(); },
  BumbaTone: function (frequency, ticks, start, end) { bumbaPage.tone(frequency, ticks, start, end); },
  BumbaCanvasSize: function (size) {
    var canvas = bumbaPage.canvas;
    HEAP32[size >> 2] = canvas.width;
    HEAP32[(size >> 2) + 1] = canvas.height;
  },
  BumbaPresent: function (pixels, width, height, rects, count, bx, by, bw, bh) {
    var list = [];
    for (var i = 0; i < count * 4; i++) list.push(HEAP32[(rects >> 2) + i]);
    bumbaPage.present(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height, list,
                      [bx, by, bw, bh]);
  },
  BumbaScreenshot: function (pixels, width, height) {
    bumbaPage.screenshot(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
  },
  BumbaLocalHundredths: function () { return bumbaPage.localHundredths(); },
  BumbaEnglish: function () { return bumbaPage.language === "en" ? 1 : 0; },
  BumbaKeyRepeat: function (delayMs, periodMs) { bumbaPage.keyRepeat(delayMs, periodMs); },
  BumbaFreeze: function () { bumbaPage.freeze(); },
  BumbaHold: function (held) { bumbaPage.hold(held !== 0); },
  BumbaFrozenMs: function () { return bumbaPage.frozenMs(); },
  BumbaChoices: function (fields) {
    var choices = bumbaPage.choices();
    for (var i = 0; i < choices.length; i++) HEAP32[(fields >> 2) + i] = choices[i];
  },
  BumbaChoose: function (volume, muted, remember, english, fullscreen, scaling, aspect, pause) {
    bumbaPage.choose(volume, muted !== 0, remember !== 0, english !== 0, fullscreen !== 0, scaling, aspect,
                     pause !== 0);
  },
  BumbaKeepSettings: function (tank, shell, fence, sound) { bumbaPage.keepSettings([tank, shell, fence, sound]); },
  BumbaEnded: function (status) { bumbaPage.ended(status); },
  BumbaFailed: function (message) { bumbaPage.failed(UTF8ToString(message)); },
  BumbaReplayWaiting: function () { return bumbaPage.replay.waiting ? 1 : 0; },
  BumbaReplaySize: function () { return bumbaPage.replay.bytes ? bumbaPage.replay.bytes.length : 0; },
  BumbaReplayCopy: function (text) {
    HEAPU8.set(bumbaPage.replay.bytes, text);
    bumbaPage.replay.bytes = null;  // the game has its own copy now
  },
  BumbaReplayRefused: function (reason) { bumbaPage.replayRefused(UTF8ToString(reason)); },
  BumbaReplayLength: function (length) { bumbaPage.replay.length = UTF8ToString(length); },
  BumbaReplayPlaying: function (playing) { bumbaPage.replayPlaying(playing !== 0); },
  BumbaUtcDate: function (text, size) {
    stringToUTF8(new Date().toISOString().slice(0, 19).replace("T", " ") + " UTC", text, size);
  },
  BumbaExplosion: function (x, y, radius) { bumbaPage.explosions.push([x, y, radius]); },
  BumbaRecord: function (text, length) { bumbaPage.record(UTF8ToString(text, length)); },
  BumbaDescribe: function (text, length) {
    bumbaPage.describe(new TextDecoder("ibm866").decode(HEAPU8.subarray(text, text + length)));
  },
  BumbaSpeak: function (text, length) {
    bumbaPage.speak(new TextDecoder("ibm866").decode(HEAPU8.subarray(text, text + length)));
  },
  BumbaGameStarted: function () { bumbaPage.recordingStarted(); bumbaPage.explosions.length = 0; },
  BumbaViewerStatus: function (position, length, num, den, paused) {
    bumbaPage.viewerStatus(position, length, num, den, paused !== 0);
  },
  BumbaViewerShots: function (shots, count) {
    var list = [];
    for (var i = 0; i < count; i++) list.push(HEAPF64[(shots >> 3) + i]);
    bumbaPage.viewerShots(list);
  },
  BumbaViewerLanded: function (poll) {
    bumbaPage.viewer.landings.push(poll);
    if (bumbaPage.viewer.onLanded) bumbaPage.viewer.onLanded(poll);
  },
});
