// The page's start side by side: the time from navigation to menucalc's first prompt in headless
// Chromium, on a first visit (a fresh browser context: the service worker's install and the page's one
// more load included) and on a second visit (the same context, its cache warm). Each page is served as
// it is meant to be: a folder given with --isolated by web/serve.py, which sends the isolation headers,
// any other by a plain static host. Rounds interleave the pages; each line gives the medians of the
// per-round ratios to the first page's first visit, with their least and greatest in brackets.
//
//     node bench/page.mjs NODE_MODULES [--rounds N] NAME=FOLDER [--isolated] ...
//
// For example, a page before a change (built from an older commit) against the page now:
//     node bench/page.mjs build-wasi/page/npm/node_modules before=/tmp/before/build-wasi/web --isolated \
//         now=build-wasi/web
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import process from 'node:process';

const here = path.dirname(new URL(import.meta.url).pathname);
const [modules, ...rest] = process.argv.slice(2);
const { chromium } = createRequire(path.join(path.resolve(modules), 'playwright-core', 'package.json'))('playwright-core');
let rounds = 11;
const pages = [];
for (let k = 0; k < rest.length; ++k) {
  if (rest[k] === '--rounds') {
    rounds = Number(rest[++k]);
  } else if (rest[k] === '--isolated') {
    pages.at(-1).isolated = true;
  } else {
    const [name, folder] = rest[k].split('=');
    pages.push({ name, folder: path.resolve(folder), isolated: false });
  }
}

function plainHost(folder) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
                  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname).replace(/\/$/, '/index.html');
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    origin: `http://127.0.0.1:${server.address().port}`, stop: () => server.close() })));
}

async function isolatingHost(folder) {
  const server = spawn('python3', [path.join(here, '..', 'web', 'serve.py'), folder, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const origin = await new Promise((resolve) => {
    server.stdout.on('data', (line) => {
      const found = /http:\/\/127\.0\.0\.1:\d+/.exec(String(line));
      if (found) {
        resolve(found[0]);
      }
    });
  });
  return { origin, stop: () => server.kill() };
}

// Milliseconds from navigation to the menu's last line on the terminal.
async function toFirstPrompt(tab, origin) {
  const start = performance.now();
  await tab.goto(`${origin}/index.html?program=menucalc`);
  for (;;) {
    try {
      const shown = await tab.evaluate(() => [...document.querySelectorAll('.xterm-accessibility-tree > div')]
        .map((row) => row.textContent).join('\n').trimEnd().endsWith("6'e basınız."));
      if (shown) {
        return performance.now() - start;
      }
    } catch {
      // The page is loading again.
    }
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
for (const page of pages) {
  Object.assign(page, await (page.isolated ? isolatingHost(page.folder) : plainHost(page.folder)));
  page.first = [];
  page.second = [];
}
try {
  for (let round = 0; round < rounds; ++round) {
    const order = round % 2 === 0 ? pages : [...pages].reverse();
    for (const page of order) {
      const context = await browser.newContext();
      const tab = await context.newPage();
      page.first.push(await toFirstPrompt(tab, page.origin));
      page.second.push(await toFirstPrompt(tab, page.origin));
      await context.close();
    }
  }
} finally {
  await browser.close();
  for (const page of pages) {
    page.stop();
  }
}
const base = pages[0].first;
for (const page of pages) {
  for (const visit of ['first', 'second']) {
    const ratios = page[visit].map((time, round) => time / base[round]);
    console.log(`${page.name} ${visit} visit: ${median(page[visit]).toFixed(0)} ms, ${median(ratios).toFixed(3)} of ${pages[0].name}'s first `
                + `[${Math.min(...ratios).toFixed(3)}-${Math.max(...ratios).toFixed(3)}]`);
  }
}
