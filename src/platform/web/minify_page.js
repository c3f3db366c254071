// SPDX-License-Identifier: MIT
// The page as it is served: index.html without its comments, its inline script and style stripped
// of comments and layout, so a first visit fetches less, and the scripts the page fetches later
// likewise. The
// sources stay the readable ones. A script is written by the closure compiler in its simple mode
// where the build has it (its local names shortened, nothing the page or its tests reach renamed);
// else it is printed again by the toolchain's own parser (acorn) and printer (terser).
// The single-file page (--single-file) carries its WebAssembly inside its script: it goes without
// the hint to fetch the .wasm early, which it has not beside it. --script writes its sources, one
// after the other, as one script.
// node minify_page.js EMSCRIPTEN_ROOT --site|--single-file|--script OUT IN... [--closure COMPILER]
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");
const args = process.argv.slice(2);
const at = args.indexOf("--closure");
const closure = at >= 0 ? args.splice(at, 2)[1] : null;
const [root, kind, output, ...inputs] = args;

function minifyScript(text) {
  if (closure) {
    try {
      return execFileSync(closure, ["--compilation_level", "SIMPLE", "--language_out", "NO_TRANSPILE",
        "--charset", "UTF-8", "--emit_use_strict=false", "--warning_level", "QUIET"],
        { input: text, encoding: "utf8", maxBuffer: 1 << 24, stdio: "pipe" }).trim();
    } catch (error) {
      process.stderr.write(String(error.stderr || ""));  // it reads standard input, and says so there
      throw error;
    }
  }
  // The same program printed again from its syntax tree, without comments or indentation.
  const acorn = require("acorn");
  const terser = require(path.join(root, "third_party", "terser"));
  const ast = acorn.parse(text, { ecmaVersion: "latest", sourceType: "script" });
  return terser.AST_Node.from_mozilla_ast(ast).print_to_string({ beautify: false, indent_level: 0 });
}

// The style without comments and with single spaces only where a selector or value needs them. The
// page's style holds no quoted text whose spacing matters beyond single spaces.
function minifyStyle(text) {
  return text.replace(/\/\*[\s\S]*?\*\//g, "").replace(/\s+/g, " ").replace(/ ?([{};,]) ?/g, "$1")
    .replace(/([{;][\w-]+): /g, "$1:").replace(/;}/g, "}").trim();
}

// The page without its comments but the licence's, its script and style minified.
function minifyPage(page) {
  if (kind === "--single-file") page = page.replace(/<link rel="preload" href="bumbarabanovka\.wasm"[^>]*>\n/, "");
  return page.replace(/<!--(?! SPDX)[\s\S]*?-->\n?/g, "")
    .replace(/<script>([\s\S]*?)<\/script>/g, (_, body) => "<script>" + minifyScript(body) + "</script>")
    .replace(/<style>([\s\S]*?)<\/style>/g, (_, body) => "<style>" + minifyStyle(body) + "</style>");
}

const sources = inputs.map((file) => fs.readFileSync(file, "utf8"));
const written = kind === "--script" ? minifyScript(sources.join("\n")) + "\n" : minifyPage(sources[0]);
// Through a temporary beside it: a build stopped half-way leaves no half-written file.
fs.writeFileSync(output + ".part", written);
fs.renameSync(output + ".part", output);
