// SPDX-License-Identifier: MIT
// Gamepads in the browser's standard mapping, fetched with later.js when the first one is plugged
// in or pressed: the buttons the game answers to and the left stick, read at each frame while one
// is plugged in; the game gives them their meaning (the shoulders are a replay's, to the shot
// before and after). Start while frozen ends the freeze here, as the game is asleep then.
(function (page) {
  "use strict";
  var padButtons = [0, 1, 3, 4, 5, 8, 9, 12, 13, 14, 15], padStart = 9;
  var padDown = {}, padStick = [0, 0], padReading = false;
  function connectedPads() {
    return Array.prototype.filter.call(navigator.getGamepads ? navigator.getGamepads() : [], function (pad) {
      return pad && pad.connected;
    });
  }
  function readPadButton(pads, index) {
    var down = pads.some(function (pad) { return pad.buttons[index] && pad.buttons[index].pressed; });
    if (down === !!padDown[index]) return;
    padDown[index] = down;
    if (down) page.startAudio();
    if (page.frozen()) { if (down && index === padStart) page.unfreeze(); return; }
    page.push([4, index, down ? 1 : 0, 0, 0, 0, 0, 0]);
  }
  function readPads() {
    var pads = connectedPads();
    padButtons.forEach(function (index) { readPadButton(pads, index); });
    var axes = pads.length > 0 ? pads[0].axes : [];
    // In steps of 1/32 of the throw: the game only asks which way the stick leans.
    var stick = [0, 1].map(function (i) { return axes.length > i ? Math.round(axes[i] * 32) * 1023 : 0; });
    if (!page.frozen() && (stick[0] !== padStick[0] || stick[1] !== padStick[1])) {
      padStick = stick;
      page.push([5, stick[0], stick[1], 0, 0, 0, 0, 0]);
    }
    padReading = pads.length > 0;
    if (padReading) requestAnimationFrame(readPads);
  }
  // Called at each gamepad plugged in (the page's own listener).
  page.readGamepads = function () {
    if (!padReading) { padReading = true; requestAnimationFrame(readPads); }
  };
  window.addEventListener("gamepaddisconnected", function () {
    if (connectedPads().length > 0) return;
    padDown = {}; padStick = [0, 0];
    page.push([6, 0, 0, 0, 0, 0, 0, 0]);
  });
})(bumbaPage);
