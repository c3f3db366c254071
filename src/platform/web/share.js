// SPDX-License-Identifier: MIT
// The recording's dialog, fetched with the timeline (later.js) the first time a press needs it:
// Share packs the recording into a link to this page (the fragment "#replay=" and the script as
// deflate-raw, in base64url) and copies it, Save gives it as a .script file, Open (or a file
// dropped on the page) makes a script the page's link. The dialog itself and its buttons are the
// page's (index.html), which hands their presses here.
(function (page) {
  "use strict";
  // Chromium takes at most 2 MB in an address (2 * 1024 * 1024 characters); other browsers take
  // less or cut the link: a longer one is no link to share.
  var MAX_LINK_CHARS = 2 << 20;
  page.addWords({
    ru: { copied: "Ссылка скопирована", copyHere: "Скопируйте ссылку отсюда", noLink: "Ссылки нет: ",
      saved: "Запись сохранена: ", tooLong: "Запись слишком длинна для ссылки: ",
      tooLongWhy: " знаков, а браузеры берут в адрес не больше 2 МБ (предел Chromium). Сохраните её файлом" },
    en: { copied: "Link copied", copyHere: "Copy the link from here", noLink: "No link: ", saved: "Recording saved: ",
      tooLong: "This recording is too long to share as a link: ",
      tooLongWhy: " characters, and browsers take at most 2 MB in an address (Chromium's limit). Save it as a file instead" },
  });

  function base64Url(bytes) {
    var binary = "";
    for (var i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }
  function pack(bytes) {
    var packed = new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate-raw"));
    return new Response(packed).arrayBuffer().then(function (data) { return base64Url(new Uint8Array(data)); });
  }

  var note = document.getElementById("link-note"), box = document.getElementById("link");
  // Copies the link shown; says whether that worked (a browser may refuse the clipboard).
  page.copyLink = function () {
    box.select();
    return navigator.clipboard.writeText(box.value).then(function () { note.textContent = page.word("copied"); },
      function () { note.textContent = page.word("copyHere"); });
  };
  // The link of the recording so far, in the dialog (which the page has opened) and copied.
  page.share = function () {
    note.textContent = "";
    box.value = "";
    pack(new TextEncoder().encode(page.recordingText())).then(function (payload) {
      var link = location.href.split("#")[0] + page.replayMark + payload;
      if (link.length > MAX_LINK_CHARS) {
        note.textContent = page.word("tooLong") + link.length + page.word("tooLongWhy");
        return;
      }
      box.value = page.lastLink = link;
      return page.copyLink();
    }).catch(function (error) { note.textContent = page.word("noLink") + error.message; });
  };
  page.saveRecording = function () {
    var name = "bumbarabanovka-" + page.stamp() + ".script";
    page.download(page.lastSaved = new Blob([page.recordingText()]), name);
    note.textContent = page.word("saved") + name;
    page.say(note.textContent);
  };
  // A recording opened becomes the page's link, and the page a fresh game that plays it.
  page.openRecording = function (file) {
    if (!file) return page.replayRefused("no file was given");
    if (file.size > page.maxScriptBytes) return page.replayRefused("the file is longer than 16 MiB");
    file.arrayBuffer().then(pack).then(function (payload) {
      if (location.hash === page.replayMark + payload) location.reload();
      location.hash = page.replayMark + payload;
    }).catch(function (error) { page.replayRefused(error.message); });
  };
})(bumbaPage);
