// Converts the HTML and CSS data of @vscode/web-custom-data (pinned in package-lock.json) into
// the compact form the completion providers read, and writes it as a C++ source with the two
// JSON texts as string literals. Run by the build:
//   node convert-web-custom-data.mjs <data folder> <output .cpp>
//
// Kept: element names (with "void"), their attributes, the global attributes, CSS properties
// without a vendor prefix, their keyword values, and a short description of each (the first
// sentence, links and code marks removed). "obsolete" marks what the data calls obsolete.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [dataDir, outFile] = process.argv.slice(2);
if (!dataDir || !outFile) {
  console.error('usage: node convert-web-custom-data.mjs <data folder> <output .cpp>');
  process.exit(2);
}

const kMaxDescription = 180;

function shortDescription(description) {
  let text = typeof description === 'string' ? description : description?.value ?? '';
  text = text
    .replace(/\[([^\]]*)\]\([^)]*\)/g, '$1')  // [text](url) -> text
    .replace(/`/g, '')
    .replace(/\s+/g, ' ')
    .trim();
  const sentenceEnd = text.search(/\.(\s|$)/);
  if (sentenceEnd >= 0) {
    text = text.slice(0, sentenceEnd + 1);
  }
  if (text.length > kMaxDescription) {
    text = text.slice(0, kMaxDescription - 1).trimEnd() + '\u2026';
  }
  return text;
}

function entry(name, description, extra = {}) {
  const out = { name };
  const desc = shortDescription(description);
  if (desc) out.desc = desc;
  return Object.assign(out, extra);
}

const html = JSON.parse(readFileSync(join(dataDir, 'browsers.html-data.json'), 'utf8'));
const css = JSON.parse(readFileSync(join(dataDir, 'browsers.css-data.json'), 'utf8'));

const uniqueByName = (list) => {
  const seen = new Set();
  return list.filter((item) => !seen.has(item.name) && seen.add(item.name));
};

const htmlOut = {
  source: `@vscode/web-custom-data ${html.version ?? ''}`.trim(),
  elements: html.tags.map((tag) =>
    entry(tag.name, tag.description, {
      ...(tag.void ? { void: true } : {}),
      ...(tag.status === 'obsolete' ? { obsolete: true } : {}),
      attrs: uniqueByName((tag.attributes ?? []).map((a) => entry(a.name, a.description))),
    })),
  globals: uniqueByName(html.globalAttributes.map((a) => entry(a.name, a.description))),
};

const cssOut = {
  source: `@vscode/web-custom-data ${css.version ?? ''}`.trim(),
  properties: css.properties
    .filter((p) => !p.name.startsWith('-'))
    .map((p) =>
      entry(p.name, p.description, {
        ...(p.status === 'obsolete' ? { obsolete: true } : {}),
        values: uniqueByName((p.values ?? []).map((v) => entry(v.name, v.description))),
      })),
};

const delimiter = ')tesselo_web_json';
// The JSON text as pieces: compilers need not take a single string literal over 64 KiB, so the
// text is kept as literals of at most 16000 characters and joined once at run time.
const pieces = (value) => {
  const text = JSON.stringify(value);
  if (text.includes(delimiter)) {
    throw new Error(`the data contains "${delimiter}", which ends the literal it goes into`);
  }
  const parts = [];
  for (let i = 0; i < text.length;) {
    let end = Math.min(i + 16000, text.length);
    const code = text.charCodeAt(end);
    if (code >= 0xdc00 && code <= 0xdfff) end -= 1;  // never between the halves of a pair
    parts.push(`    R"tesselo_web_json(${text.slice(i, end)}${delimiter}"`);
    i = end;
  }
  return parts.join(',\n');
};

writeFileSync(outFile, `// Generated at build time by tools/completion-data/convert-web-custom-data.mjs from
// @vscode/web-custom-data (see package-lock.json): do not edit.
#include <string>

#include "core/completion/completion_data.h"

namespace tesselo {

namespace {

constexpr std::string_view kWebHtml[] = {
${pieces(htmlOut)}};
constexpr std::string_view kWebCss[] = {
${pieces(cssOut)}};

template <std::size_t N>
std::string Join(const std::string_view (&aPieces)[N]) {
  std::string text;
  for (const std::string_view piece : aPieces) {
    text.append(piece);
  }
  return text;
}

}  // namespace

std::optional<std::string_view> GetWebCompletionResource(std::string_view aName) {
  if (aName == "web_html_data") {
    static const std::string html = Join(kWebHtml);
    return html;
  }
  if (aName == "web_css_data") {
    static const std::string css = Join(kWebCss);
    return css;
  }
  return std::nullopt;
}

}  // namespace tesselo
`);
