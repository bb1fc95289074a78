// The site's files made smaller once they are built, and the single file.
//
//   node site_files.mjs js FILE...       each script minified in place
//   node site_files.mjs beside FILE...   each script minified in place, its top-level
//                                        names as they are: a script loaded into the
//                                        page's global scope beside the program
//                                        (the captures'), whose short names it must
//                                        not take
//   node site_files.mjs html FILE        the page minified in place: its style, its
//                                        scripts, the comments and the lines between tags
//   node site_files.mjs single PAGE OUT  PAGE (linked beside its program, PAGE's .js
//                                        and .wasm) as one file OUT
//
// Terser (Debian's node-terser) minifies the scripts: it shortens the names
// of their own variables and functions, top-level ones too, except those
// that other scripts read (the page reads the captures' OrbiluxCaptures; the
// tests and benchmarks read Module and the runtime's UTF8ToString, HEAP8 and
// abort),
// and leaves the names of properties alone, which the page's parts share.
// The top-level names of a script are global: a script loaded beside the
// program keeps its own as they are, so that it never takes one of the
// program's short ones (the captures' "A" was once the program's list of
// start-up calls).
//
// The single file carries the program and its wasm packed with raw DEFLATE
// (RFC 1951) in base64, which gzips to about the size of the packed bytes
// (wasm written in base64 gzips to about three quarters more than the wasm
// gzipped); it unpacks them with the browser's DecompressionStream, as the
// page unpacks a shared flight, and starts the program with the wasm given.
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { deflateRawSync } from 'node:zlib';

const require = createRequire(import.meta.url);
const { minify } = require('terser');

const kKeptNames = ['Module', 'OrbiluxCaptures', 'UTF8ToString', 'HEAP8', 'abort'];

async function minifiedScript(code, toplevel = true) {
  const result = await minify(code, {
    toplevel,
    mangle: { reserved: kKeptNames },
    compress: { passes: 2, top_retain: kKeptNames },
    format: { comments: false },
  });
  if (result.code === undefined) throw new Error('terser gave no code');
  return result.code;
}

function minifiedStyle(css) {
  return css.replace(/\/\*[\s\S]*?\*\//g, '')
    .replace(/\s+/g, ' ')
    .replace(/\s*([{};,>])\s*/g, '$1')
    .replace(/:\s+/g, ':')
    .replace(/;}/g, '}')
    .trim();
}

async function minifiedPage(html) {
  const parts = [];
  let rest = html.replace(/<!--[\s\S]*?-->/g, '');
  const block = /<(script|style)([^>]*)>([\s\S]*?)<\/\1>/;
  for (let found = block.exec(rest); found !== null; found = block.exec(rest)) {
    parts.push(rest.slice(0, found.index).replace(/>\s*\n\s*</g, '><').replace(/\n\s*/g, ' '));
    const [whole, tag, attributes, body] = found;
    const minified = tag === 'style' ? minifiedStyle(body)
      : body.trim() === '' ? '' : await minifiedScript(body);
    parts.push(`<${tag}${attributes}>${minified}</${tag}>`);
    rest = rest.slice(found.index + whole.length);
  }
  parts.push(rest.replace(/>\s*\n\s*</g, '><').replace(/\n\s*/g, ' ').trim());
  return `${parts.join('')}\n`;
}

// The script that unpacks the program (`jsBytes` bytes of script, then the
// wasm) and runs it; a browser without DecompressionStream is told why the
// demo does not start.
function unpackingScript(packed, jsBytes) {
  return `(function(){var t=atob("${packed.toString('base64')}"),b=new Uint8Array(t.length);` +
    'for(var i=0;i<t.length;++i)b[i]=t.charCodeAt(i);' +
    'new Response(new Blob([b]).stream().pipeThrough(new DecompressionStream("deflate-raw")))' +
    '.arrayBuffer().then(function(u){' +
    `window.Module={wasmBinary:new Uint8Array(u,${jsBytes})};` +
    `(0,eval)(new TextDecoder().decode(new Uint8Array(u,0,${jsBytes})))` +
    '}).catch(function(e){var m=document.getElementById("message");' +
    'm.className="error";m.textContent="The demo cannot start in this browser: "+e.message})})()';
}

async function singleFile(pagePath, outPath) {
  const base = pagePath.replace(/\.html$/, '');
  const name = base.slice(base.lastIndexOf('/') + 1);
  const page = readFileSync(pagePath, 'utf8');
  const program = Buffer.from(await minifiedScript(readFileSync(`${base}.js`, 'utf8')));
  const wasm = readFileSync(`${base}.wasm`);
  const packed = deflateRawSync(Buffer.concat([program, wasm]), { level: 9, memLevel: 9 });
  const tag = new RegExp(`<script[^>]*src="${name}\\.js"[^>]*></script>`);
  if (!tag.test(page)) throw new Error(`${pagePath} does not load ${name}.js`);
  const shell = await minifiedPage(page.replace(tag, '@PROGRAM@'));
  writeFileSync(outPath, shell.replace(
    '@PROGRAM@', () => `<script>${unpackingScript(packed, program.length)}</script>`));
}

const [mode, ...files] = process.argv.slice(2);
if (mode === 'js' || mode === 'beside') {
  for (const file of files) {
    writeFileSync(file, await minifiedScript(readFileSync(file, 'utf8'), mode === 'js'));
  }
} else if (mode === 'html' && files.length === 1) {
  writeFileSync(files[0], await minifiedPage(readFileSync(files[0], 'utf8')));
} else if (mode === 'single' && files.length === 2) {
  await singleFile(files[0], files[1]);
} else {
  console.error('usage: node site_files.mjs js FILE... | beside FILE... | html FILE | single PAGE OUT');
  process.exit(2);
}
