// SPDX-License-Identifier: MIT
// Save video, fetched the first time its button is pressed: the picture as the page shows it,
// 640 x 480, and the sound as it is heard, recorded by the browser (WebM where it offers it, else
// MP4) until the button is pressed again, or until a recording that was playing when it started
// has ended; downloaded as bumbarabanovka-YYYYMMDD-HHMMSS.webm, the local date and time.
(function (page) {
  "use strict";
  var film = page.video = { recorder: null, last: null, name: null };
  var button = document.getElementById("video");
  page.saveVideo = function () {
    if (film.recorder) { film.recorder.stop(); return; }
    var type = ["video/webm;codecs=vp9,opus", "video/webm", "video/mp4"].filter(function (t) {
      return window.MediaRecorder && MediaRecorder.isTypeSupported(t);
    })[0];
    var frame = document.createElement("canvas");
    if (!type || !frame.captureStream) {
      document.getElementById("message").textContent = "this browser records no video · браузер не пишет видео";
      return;
    }
    page.startAudio();
    frame.width = 640;
    frame.height = 480;
    var draw = frame.getContext("2d", { alpha: false });
    var heard = page.audio.createMediaStreamDestination();
    page.master.connect(heard);
    var tracks = frame.captureStream().getVideoTracks().concat(heard.stream.getAudioTracks());
    var recorder = film.recorder = new MediaRecorder(new MediaStream(tracks), { mimeType: type });
    var parts = [], replayed = page.replay.playing;
    recorder.ondataavailable = function (event) { if (event.data.size) parts.push(event.data); };
    recorder.onstop = function () {
      page.master.disconnect(heard);
      film.recorder = null;
      button.setAttribute("aria-pressed", "false");
      var now = new Date(), two = function (n) { return (n < 10 ? "0" : "") + n; };
      film.name = "bumbarabanovka-" + now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) + "-" +
        two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds()) + (/mp4/.test(type) ? ".mp4" : ".webm");
      film.last = new Blob(parts, { type: type.split(";")[0] });
      page.download(film.last, film.name);
    };
    // The recorder starts before the first frame is drawn: it writes nothing until it has one.
    recorder.start(1000);
    button.setAttribute("aria-pressed", "true");
    (function copy() {  // each frame of the page's picture, its pixels kept sharp
      if (recorder.state !== "recording") return;
      if (replayed && page.replay.ended) { recorder.stop(); return; }
      var box = page.box;
      draw.imageSmoothingEnabled = false;
      if (box) draw.drawImage(page.canvas, box.x, box.y, box.w, box.h, 0, 0, frame.width, frame.height);
      requestAnimationFrame(copy);
    })();
  };
})(window.bumbaPage);
