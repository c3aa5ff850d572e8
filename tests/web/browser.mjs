// The page in a real browser: headless Chromium, driven by playwright-core, opens each program with
// ?program=NAME and types its dialogue at the keyboard, a line after each prompt, as a person would. The
// terminal's text, as its screen reader sees it, must be what the native program shows at a terminal:
// its output with each typed line echoed where the program read it. The page may fetch nothing from
// anywhere but its own server.
//
//     node browser.mjs PAGE_FOLDER NATIVE_PROGRAMS_FOLDER NODE_MODULES
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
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
const { chromium } = createRequire(path.join(modules, 'playwright-core', 'package.json'))('playwright-core');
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
];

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

async function terminalText(tab) {
  return asShown(await tab.$$eval('.xterm-accessibility-tree > div', (rows) => rows.map((row) => row.textContent).join('\n')));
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

const server = spawn('python3', [path.join(here, '..', '..', 'web', 'serve.py'), page, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
const origin = await new Promise((resolve, reject) => {
  server.stdout.on('data', (line) => {
    const found = /http:\/\/127\.0\.0\.1:\d+/.exec(String(line));
    if (found) {
      resolve(found[0]);
    }
  });
  server.on('exit', () => reject(new Error('the server did not start')));
});
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
let failures = 0;
try {
  for (const dialogue of dialogues) {
    const what = `${dialogue.program} typed ${JSON.stringify(dialogue.typed)}`;
    try {
      const native = await nativeScreens(dialogue);
      if (native.status !== dialogue.status) {
        throw new Error(`the native program ended with status ${native.status}`);
      }
      const tab = await browser.newPage();
      const elsewhere = [];
      tab.on('request', (request) => {
        if (!request.url().startsWith(origin + '/')) {
          elsewhere.push(request.url());
        }
      });
      await tab.goto(`${origin}/index.html?program=${dialogue.program}`);
      await tab.waitForSelector('.xterm-accessibility-tree', { state: 'attached' });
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
      await tab.waitForFunction((status) => document.getElementById('status').textContent.includes(`ended with status ${status}.`),
                                dialogue.status, { timeout: 10000 });
      if (elsewhere.length > 0) {
        throw new Error(`the page fetched from elsewhere: ${elsewhere.join(', ')}`);
      }
      await tab.close();
      console.log(`passed: ${what}`);
    } catch (error) {
      ++failures;
      console.log(`FAILED: ${what}: ${error.message}`);
    }
  }
} finally {
  await browser.close();
  server.kill();
}
process.exit(failures === 0 ? 0 : 1);
