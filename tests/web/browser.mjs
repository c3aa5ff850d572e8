// The page in a real browser: headless Chromium, driven by playwright-core, as people meet it on a plain
// static host that sends no special headers. Each program's dialogue is typed at the keyboard, a line
// after each prompt, and the terminal's text, as its screen reader sees it, must be what the native
// program shows at a terminal: its output with each typed line echoed where the program read it. Then
// what the page around the terminal owes its users: the status line in sight at every size, every way of
// typing, a tap, Ctrl+C and the Stop button, Enter to run again, offline use after one visit, and no
// violation that axe-core finds. The page may fetch nothing from anywhere but its own server.
//
//     node browser.mjs PAGE_FOLDER NATIVE_PROGRAMS_FOLDER NODE_MODULES
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import process from 'node:process';

const [page, natives, modules] = process.argv.slice(2).map((folder) => path.resolve(folder));
const chromiumPath = '/usr/bin/chromium';
const skipped = 77;
if (!existsSync(chromiumPath)) {
  console.log(`skipped: no Chromium at ${chromiumPath} (Debian's package chromium)`);
  process.exit(skipped);
}
const required = createRequire(path.join(modules, 'playwright-core', 'package.json'));
const { chromium } = required('playwright-core');
const axeSource = readFileSync(required.resolve('axe-core/axe.min.js'), 'utf8');
const here = path.dirname(new URL(import.meta.url).pathname);
const decoder = new TextDecoder('windows-1254');

// Each dialogue: the lines typed, each sent by Enter, with \b for Backspace; null for Ctrl+D at the start
// of a line; a line that ends in \x04 is sent by Ctrl+D instead, without a line end; { paste } for text
// pasted at once; and the status it ends with.
const dialogues = [
  { program: 'pointsort', typed: ['1'], status: 0 },
  { program: 'pointsort', typed: ['1\x04', null], status: 0 },
  { program: 'menucalc', typed: [{ paste: '3\n6\n7\n5\n3\n6\n' }], status: 0 },
  { program: 'palettecount', typed: ['2 3', '0 128 255', '255 0 128'], status: 0 },
  { program: 'palettecount', typed: ['2 3', '1 x'], status: 1 },
  { program: 'dicetable', typed: [], status: 0 },
  { program: 'dicelist', typed: [], status: 0 },
  { program: 'menucalc', typed: ['4\b3', '6', '7', '5 5', 'x', null], status: 0 },
  { program: 'menucalc', typed: ['5', '13', '6'], status: 0 },
];
const sizes = [[1280, 800], [1366, 768], [390, 844]];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The line that a typed one sends, its Backspaces done.
function edited(line) {
  return [...line].reduce((kept, character) => (character === '\b' ? kept.slice(0, -1) : kept + character), '');
}

// Whether the process waits in a read of its standard input (Linux on x86-64: the read call is 0).
function waitsForInput(pid) {
  try {
    return readFileSync(`/proc/${pid}/syscall`, 'utf8').startsWith('0 0x0 ');
  } catch {
    return false;
  }
}

// What a terminal shows of the native program in the dialogue: its output, each typed line where the
// program read it. The pieces before each read, so that the page can be held to each prompt in turn.
async function nativeScreens({ program, typed }) {
  const child = spawn(path.join(natives, program), [], { stdio: ['pipe', 'pipe', 'inherit'] });
  let output = Buffer.alloc(0);
  child.stdout.on('data', (bytes) => { output = Buffer.concat([output, bytes]); });
  const ended = new Promise((resolve) => child.on('exit', (status) => resolve(status)));
  let screen = '';
  let shown = 0;
  const screens = [];
  for (const line of typed) {
    while (!waitsForInput(child.pid)) {
      await sleep(5);
    }
    // The read waits: what the program wrote before it has reached the pipe.
    await sleep(50);
    screen += decoder.decode(output.subarray(shown));
    shown = output.length;
    screens.push(screen);
    // What reaches the program, which a terminal echoes as it is typed.
    const sent = line === null ? '' : line.paste ?? (line.endsWith('\x04') ? edited(line.slice(0, -1)) : edited(line) + '\n');
    if (line === null) {
      child.stdin.end();
    } else {
      child.stdin.write(sent);
      screen += sent;
    }
  }
  child.stdin.end();
  const status = await ended;
  screen += decoder.decode(output.subarray(shown));
  screens.push(screen);
  return { screens, status };
}

// The text as a screen reader reads it: tabs gone to the next stop of eight columns, the rows without their
// trailing blanks, and no empty rows at the end.
function asShown(text) {
  const expanded = (row) => row.replace(/[^\t]*\t/g, (piece) => piece.slice(0, -1).padEnd((Math.floor((piece.length - 1) / 8) + 1) * 8));
  return text.split('\n').map((row) => expanded(row).trimEnd()).join('\n').replace(/\n+$/, '');
}

// The terminal's rows, with each row that the terminal wrapped at its width joined to the next.
async function terminalText(tab) {
  const [rows, columns] = await tab.evaluate(() => [
    [...document.querySelectorAll('.xterm-accessibility-tree > div')].map((row) => row.textContent),
    Number(document.getElementById('terminal').dataset.columns),
  ]);
  const lines = [];
  let wrapped = false;
  for (const row of rows) {
    if (wrapped) {
      lines[lines.length - 1] += row;
    } else {
      lines.push(row);
    }
    wrapped = row.length === columns;
  }
  return asShown(lines.join('\n'));
}

async function awaitText(tab, expected, what) {
  let text = '';
  for (let tries = 0; tries < 400; ++tries) {
    text = await terminalText(tab);
    if (text === expected) {
      return;
    }
    await sleep(25);
  }
  throw new Error(`${what}: the terminal shows\n${text}\n--- where a terminal shows\n${expected}`);
}

// Waits until the terminal's text, its blanks left out, holds the given text's.
async function awaitShown(tab, part, what) {
  const bare = (text) => text.replace(/\s/g, '');
  let text = '';
  for (let tries = 0; tries < 400; ++tries) {
    text = await terminalText(tab);
    if (bare(text).includes(bare(part))) {
      return;
    }
    await sleep(25);
  }
  throw new Error(`${what}: the terminal shows\n${text}\n--- without\n${part}`);
}

const statusText = (tab) => tab.$eval('#status', (status) => status.textContent);

async function awaitStatus(tab, part) {
  await tab.waitForFunction((text) => document.getElementById('status').textContent.includes(text), part, { timeout: 15000 })
    .catch(async () => { throw new Error(`the status line says '${await statusText(tab)}', not '${part}'`); });
}

// The program's prompt on the terminal, as a sign that it waits.
const menu = "6'e basınız.";
const awaitPrompt = (tab, prompt) => tab.waitForFunction(
  (text) => [...document.querySelectorAll('.xterm-accessibility-tree > div')].map((row) => row.textContent).join('\n').trimEnd().endsWith(text),
  prompt, { timeout: 15000 });

// A host as most free static hosts are: the files as they are, with their types, and no other header.
function plainHost(folder, requests) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
                  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname).replace(/\/$/, '/index.html');
    const file = path.join(folder, path.normalize(name));
    requests.push(name);
    if (!file.startsWith(folder) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve([server, `http://127.0.0.1:${server.address().port}`])));
}

// The host that web/serve.py makes, which sends the isolation headers itself.
async function isolatingHost(folder) {
  const server = spawn('python3', [path.join(here, '..', '..', 'web', 'serve.py'), folder, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const origin = await new Promise((resolve, reject) => {
    server.stdout.on('data', (line) => {
      const found = /http:\/\/127\.0\.0\.1:\d+/.exec(String(line));
      if (found) {
        resolve(found[0]);
      }
    });
    server.on('exit', () => reject(new Error('the server did not start')));
  });
  return [server, origin];
}

// A tab in a context of its own, as a first visit; requests to anywhere but origin are kept in elsewhere.
async function visit(browser, origin, url, options = {}) {
  const context = await browser.newContext(options);
  const tab = await context.newPage();
  tab.elsewhere = [];
  tab.on('request', (request) => {
    if (!request.url().startsWith(origin + '/')) {
      tab.elsewhere.push(request.url());
    }
  });
  await tab.goto(`${origin}/${url}`);
  // Where the host sends no isolation headers, the page loads once more under its service worker.
  for (let tries = 0; ; ++tries) {
    try {
      if (await tab.evaluate(() => crossOriginIsolated && document.readyState === 'complete')) {
        break;
      }
    } catch {
      // The page is loading again.
    }
    if (tries > 300) {
      await context.close();
      throw new Error('the page did not become cross-origin isolated');
    }
    await sleep(50);
  }
  return [context, tab];
}

async function typeDialogue(tab, dialogue, native, what) {
  for (const [k, line] of dialogue.typed.entries()) {
    await awaitText(tab, asShown(native.screens[k]), what);
    if (line === null) {
      await tab.keyboard.press('Control+D');
    } else if (line.paste !== undefined) {
      await tab.locator('.xterm-helper-textarea').evaluate((area, text) => {
        const data = new DataTransfer();
        data.setData('text/plain', text);
        area.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      }, line.paste);
    } else {
      const ending = line.endsWith('\x04') ? 'Control+D' : 'Enter';
      for (const [n, piece] of line.replace(/\x04$/, '').split('\b').entries()) {
        if (n > 0) {
          await tab.keyboard.press('Backspace');
        }
        await tab.keyboard.type(piece);
      }
      await tab.keyboard.press(ending);
    }
  }
  await awaitText(tab, asShown(native.screens.at(-1)), what);
  await awaitStatus(tab, `${dialogue.program} ended with status ${dialogue.status}.`);
}

async function axeViolations(tab) {
  if (!(await tab.evaluate(() => 'axe' in window))) {
    await tab.addScriptTag({ content: axeSource });
  }
  const found = await tab.evaluate(async () => (await window.axe.run(document)).violations);
  return found.map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
}

const checks = [];
const check = (what, body) => checks.push({ what, body });

for (const dialogue of dialogues) {
  check(`${dialogue.program} typed ${JSON.stringify(dialogue.typed)}`, async ({ browser, plain }) => {
    const native = await nativeScreens(dialogue);
    if (native.status !== dialogue.status) {
      throw new Error(`the native program ended with status ${native.status}`);
    }
    // Tall enough that the whole dialogue stays on the screen, which is what a screen reader reads.
    const [context, tab] = await visit(browser, plain, `index.html?program=${dialogue.program}`, { viewport: { width: 1280, height: 1400 } });
    await typeDialogue(tab, dialogue, native, dialogue.program);
    if (tab.elsewhere.length > 0) {
      throw new Error(`the page fetched from elsewhere: ${tab.elsewhere.join(', ')}`);
    }
    await context.close();
  });
}

check('a host that sends the isolation headers itself runs a program without loading the page again', async ({ browser, isolating }) => {
  const [context, tab] = await visit(browser, isolating, 'index.html?program=pointsort');
  let loads = 0;
  tab.on('load', () => { ++loads; });
  await awaitPrompt(tab, 'descending order:');
  await tab.keyboard.type('1');
  await tab.keyboard.press('Enter');
  await awaitStatus(tab, 'pointsort ended with status 0.');
  if (loads !== 0) {
    throw new Error(`the page loaded ${loads} more times`);
  }
  await context.close();
});

check('a program picked from the list runs after the page has made itself ready', async ({ browser, plain }) => {
  const [context, tab] = await visit(browser, plain, '');
  await tab.getByRole('button', { name: 'dicelist' }).click();
  await awaitStatus(tab, 'dicelist ended with status 0.');
  await awaitShown(tab, '3       0.00462963', 'dicelist');
  await context.close();
});

for (const [width, height] of sizes) {
  check(`at ${width}x${height} the status line is in sight, on top, and nothing scrolls sideways`, async ({ browser, plain }) => {
    const [context, tab] = await visit(browser, plain, 'index.html?program=menucalc', { viewport: { width, height } });
    await awaitPrompt(tab, menu);
    await tab.keyboard.type('5');
    await tab.keyboard.press('Enter');
    await tab.keyboard.type('13');
    await tab.keyboard.press('Enter');
    await tab.keyboard.type('6');
    await tab.keyboard.press('Enter');
    await awaitStatus(tab, 'menucalc ended with status 0.');
    // Room for a dialogue: a screenful of the menu and more.
    const rows = await tab.evaluate(() => Number(document.getElementById('terminal').dataset.rows));
    if (rows < 14) {
      throw new Error(`the terminal has ${rows} rows`);
    }
    const seen = await tab.evaluate(() => {
      const status = document.getElementById('status');
      const box = status.getBoundingClientRect();
      const onTop = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return { inside: box.top >= 0 && box.bottom <= innerHeight && box.left >= 0 && box.right <= innerWidth,
               onTop: onTop === status || status.contains(onTop), wide: document.documentElement.scrollWidth - innerWidth };
    });
    if (!seen.inside || !seen.onTop || seen.wide > 0) {
      throw new Error(`the status line: ${JSON.stringify(seen)}`);
    }
    // The factorial's line, longer than a phone's terminal is wide, wraps there and is whole.
    await awaitShown(tab, '13! = 13 * 12 * 11 * 10 * 9 * 8 * 7 * 6 * 5 * 4 * 3 * 2 * 1 = 1932053504', 'menucalc');
    await context.close();
  });
}

check('the terminal follows its box when the window changes size', async ({ browser, plain }) => {
  const [context, tab] = await visit(browser, plain, 'index.html?program=menucalc', { viewport: { width: 1280, height: 800 } });
  await awaitPrompt(tab, menu);
  const wide = await tab.evaluate(() => Number(document.getElementById('terminal').dataset.columns));
  await tab.setViewportSize({ width: 390, height: 844 });
  await tab.waitForFunction((columns) => Number(document.getElementById('terminal').dataset.columns) < columns / 2, wide, { timeout: 5000 })
    .catch(() => { throw new Error(`the terminal keeps ${wide} columns in a narrow window`); });
  if (await tab.evaluate(() => document.documentElement.scrollWidth > innerWidth)) {
    throw new Error('the page scrolls sideways');
  }
  await context.close();
});

check('text inserted without key presses, an input method\'s composition and a paste each reach the program once', async ({ browser, plain }) => {
  const [context, tab] = await visit(browser, plain, 'index.html?program=menucalc');
  await awaitPrompt(tab, menu);
  // As an on-screen keyboard or dictation sends it: 3 chooses multiplication, 33 would be refused.
  await tab.keyboard.insertText('3');
  await tab.keyboard.press('Enter');
  await awaitPrompt(tab, 'input 1 :');
  const cdp = await context.newCDPSession(tab);
  await cdp.send('Input.imeSetComposition', { text: '6', selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.insertText', { text: '6' });
  await tab.keyboard.press('Enter');
  await awaitPrompt(tab, 'input 2 :');
  await tab.locator('.xterm-helper-textarea').evaluate((area) => {
    const data = new DataTransfer();
    data.setData('text/plain', '7\n');
    area.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  });
  await awaitShown(tab, 'input 2 : 7\n6 * 7 = 42\nToplama', 'menucalc');
  await context.close();
});

check('a tap on the terminal focuses its text area', async ({ browser, plain }) => {
  const [context, tab] = await visit(browser, plain, 'index.html?program=menucalc', { viewport: { width: 390, height: 844 }, hasTouch: true });
  await awaitPrompt(tab, menu);
  await tab.evaluate(() => document.activeElement.blur());
  await tab.tap('#terminal');
  if (!(await tab.evaluate(() => document.activeElement?.classList.contains('xterm-helper-textarea')))) {
    throw new Error('the terminal\'s text area has no focus');
  }
  await context.close();
});

for (const [way, stopIt] of [['Ctrl+C', (tab) => tab.keyboard.press('Control+C')],
                             ['the Stop button', (tab) => tab.getByRole('button', { name: 'Stop (Ctrl+C)' }).click()]]) {
  check(`${way} stops a waiting program, and Enter runs it again`, async ({ browser, plain }) => {
    const [context, tab] = await visit(browser, plain, 'index.html?program=menucalc');
    await awaitPrompt(tab, menu);
    await tab.keyboard.type('1');
    await tab.keyboard.press('Enter');
    await awaitPrompt(tab, 'input 1 :');
    await stopIt(tab);
    await awaitStatus(tab, 'menucalc stopped by Ctrl+C (status 130).');
    if (!(await statusText(tab)).includes('Enter')) {
      throw new Error('the status line does not say what Enter does');
    }
    await tab.locator('.xterm-helper-textarea').focus();
    await tab.keyboard.press('Enter');
    await awaitStatus(tab, 'menucalc is running.');
    await awaitPrompt(tab, menu);
    await tab.keyboard.type('6');
    await tab.keyboard.press('Enter');
    await awaitStatus(tab, 'menucalc ended with status 0.');
    await context.close();
  });
}

check('Ctrl+C with text selected copies it, and the program goes on', async ({ browser, plain }) => {
  const [context, tab] = await visit(browser, plain, 'index.html?program=menucalc');
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: plain });
  await awaitPrompt(tab, menu);
  const screen = await tab.locator('.xterm-screen').boundingBox();
  await tab.mouse.move(screen.x + 2, screen.y + 5);
  await tab.mouse.down();
  await tab.mouse.move(screen.x + 150, screen.y + 5, { steps: 5 });
  await tab.mouse.up();
  await tab.keyboard.press('Control+C');
  await tab.keyboard.type('6');
  await tab.keyboard.press('Enter');
  await awaitStatus(tab, 'menucalc ended with status 0.');
  const copied = await tab.evaluate(() => navigator.clipboard.readText());
  if (!copied.startsWith('Toplama')) {
    throw new Error(`the clipboard holds '${copied}'`);
  }
  await context.close();
});

check('after one visit the page loads and runs a program offline', async ({ browser, plain }) => {
  const [context, tab] = await visit(browser, plain, 'index.html?program=menucalc');
  await awaitPrompt(tab, menu);
  await context.setOffline(true);
  await tab.reload();
  await awaitPrompt(tab, menu);
  await tab.keyboard.type('5');
  await tab.keyboard.press('Enter');
  await tab.keyboard.type('5');
  await tab.keyboard.press('Enter');
  await awaitPrompt(tab, menu);
  await tab.keyboard.type('6');
  await tab.keyboard.press('Enter');
  await awaitStatus(tab, 'menucalc ended with status 0.');
  await awaitShown(tab, '5! = 5 * 4 * 3 * 2 * 1 = 120', 'menucalc offline');
  await context.close();
});

check('Tab reaches every control, focus shows, and Shift+Tab leaves the terminal', async ({ browser, plain }) => {
  const [context, tab] = await visit(browser, plain, 'index.html?program=menucalc');
  await awaitPrompt(tab, menu);
  await tab.keyboard.press('Shift+Tab');
  if (!(await tab.evaluate(() => document.activeElement?.id === 'stop' && getComputedStyle(document.activeElement).outlineStyle !== 'none'))) {
    throw new Error('Shift+Tab from the terminal does not reach the Stop button, or its focus does not show');
  }
  // From the page's start, as a person who has just come.
  await tab.click('h1');
  const reached = new Set();
  for (let k = 0; k < 20; ++k) {
    await tab.keyboard.press('Tab');
    reached.add(await tab.evaluate(() => document.activeElement?.outerHTML.slice(0, 60)));
  }
  const controls = await tab.evaluate(() => [...document.querySelectorAll('button, a')].map((control) => control.outerHTML.slice(0, 60)));
  const missed = controls.filter((control) => !reached.has(control));
  if (missed.length > 0) {
    throw new Error(`Tab does not reach ${missed.join(', ')}`);
  }
  await context.close();
});

check('axe-core finds no violation on the landing page, with a program running, and after it ends', async ({ browser, plain }) => {
  const [context, tab] = await visit(browser, plain, '');
  const found = { landing: await axeViolations(tab) };
  await tab.getByRole('button', { name: 'menucalc' }).click();
  await awaitPrompt(tab, menu);
  found.running = await axeViolations(tab);
  await tab.keyboard.type('6');
  await tab.keyboard.press('Enter');
  await awaitStatus(tab, 'menucalc ended with status 0.');
  found.ended = await axeViolations(tab);
  if (Object.values(found).some((violations) => violations.length > 0)) {
    throw new Error(JSON.stringify(found, null, 1));
  }
  await context.close();
});

const requests = [];
const [plainServer, plain] = await plainHost(page, requests);
const [isolatingServer, isolating] = await isolatingHost(page);
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
let failures = 0;
try {
  for (const { what, body } of checks) {
    try {
      await body({ browser, plain, isolating });
      console.log(`passed: ${what}`);
    } catch (error) {
      ++failures;
      console.log(`FAILED: ${what}: ${error.message}`);
    }
  }
} finally {
  await browser.close();
  plainServer.close();
  isolatingServer.kill();
}
console.log(`${checks.length - failures} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
