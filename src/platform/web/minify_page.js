// SPDX-License-Identifier: MIT
// The page as it is served: index.html with its inline script and style stripped of comments and
// layout, so a first visit fetches less. The source stays the readable one. It uses only what the
// toolchain brings: its parser (acorn) and the printer of its JavaScript optimizer (terser), the
// same pair that writes bumbarabanovka.js.
// node minify_page.js EMSCRIPTEN_ROOT IN OUT
"use strict";
const fs = require("fs");
const path = require("path");
const [root, input, output] = process.argv.slice(2);
const acorn = require("acorn");
const terser = require(path.join(root, "third_party", "terser"));

// A script printed again from its syntax tree: the same program, without comments or indentation.
function minifyScript(text) {
  const ast = acorn.parse(text, { ecmaVersion: "latest", sourceType: "script" });
  return terser.AST_Node.from_mozilla_ast(ast).print_to_string({ beautify: false, indent_level: 0 });
}

// The style without comments and with single spaces only where a selector or value needs them. The
// page's style holds no quoted text whose spacing matters beyond single spaces.
function minifyStyle(text) {
  return text.replace(/\/\*[\s\S]*?\*\//g, "").replace(/\s+/g, " ").replace(/ ?([{};,]) ?/g, "$1")
    .replace(/([{;][\w-]+): /g, "$1:").replace(/;}/g, "}").trim();
}

const page = fs.readFileSync(input, "utf8")
  .replace(/<script>([\s\S]*?)<\/script>/g, (_, body) => "<script>" + minifyScript(body) + "</script>")
  .replace(/<style>([\s\S]*?)<\/style>/g, (_, body) => "<style>" + minifyStyle(body) + "</style>");
fs.writeFileSync(output, page);
