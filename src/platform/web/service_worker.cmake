# SPDX-License-Identifier: MIT
# Writes the page's service worker: cmake -DSITE=DIR -DTEMPLATE=sw.js.in -P service_worker.cmake. Its
# cache is named after a digest of the page's files, so it changes with every build that changes them.
set(digests "")
foreach(file index.html bumbarabanovka.js bumbarabanovka.wasm later.js video.js manifest.webmanifest icons/icon-192.png
        icons/icon-512.png icons/icon-maskable-512.png icons/favicon-32.png icons/apple-touch-icon.png)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${digest} ${file}\n")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 BUMBA_WEB_BUILD)
configure_file(${TEMPLATE} ${SITE}/sw.js.part @ONLY)
file(RENAME ${SITE}/sw.js.part ${SITE}/sw.js)
