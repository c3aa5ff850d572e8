// The page: a terminal in canonical mode, as a console's line discipline keeps it, over a worker that
// runs one program at a time and truly waits for each line (worker.js).
import { Terminal } from './xterm.mjs';

// The programs as the page lists them, which the build writes from the suite's list.
const programs = [...document.querySelectorAll('nav button')].map((button) => button.dataset.program);
const inputCapacity = 65536;
// The programs write Windows-1254; the terminal shows UTF-8, and a typed letter goes back as its byte.
const decoder = new TextDecoder('windows-1254');
const encoding = new Map();
for (let byte = 0; byte < 256; ++byte) {
  encoding.set(decoder.decode(new Uint8Array([byte])), byte);
}

const terminal = new Terminal({ screenReaderMode: true, convertEol: true, cols: 100, rows: 40, scrollback: 5000 });
terminal.open(document.getElementById('terminal'));
const status = document.getElementById('status');

// The run under way: its worker, the input it has yet to take, and the line being typed.
let run = null;

function encoded(text) {
  return Uint8Array.from([...text].map((character) => encoding.get(character) ?? 0x3f));
}

// Hands the next piece of typed input to the program where it has taken the last: a line, or the end
// of the input (null).
function feed() {
  if (run === null || run.pending.length === 0 || Atomics.load(run.control, 0) !== 0) {
    return;
  }
  const piece = run.pending.shift();
  if (piece === null) {
    Atomics.store(run.control, 1, 0);
    Atomics.store(run.control, 0, 2);
  } else {
    run.data.set(piece.subarray(0, inputCapacity));
    if (piece.length > inputCapacity) {
      run.pending.unshift(piece.subarray(inputCapacity));
    }
    Atomics.store(run.control, 1, Math.min(piece.length, inputCapacity));
    Atomics.store(run.control, 0, 1);
  }
  Atomics.notify(run.control, 0);
}

function send(piece) {
  run.pending.push(piece);
  feed();
}

// Typed characters echo; Backspace takes the last one back; Enter sends the line; Ctrl+D sends what is
// typed, and at the start of a line ends the input.
terminal.onData((data) => {
  if (run === null || data.startsWith('\x1b')) {
    return;
  }
  for (const character of data) {
    if (character === '\r' || character === '\n') {
      terminal.write('\r\n');
      send(encoded(run.line + '\n'));
      run.line = '';
    } else if (character === '\x7f' || character === '\b') {
      if (run.line.length > 0) {
        run.line = [...run.line].slice(0, -1).join('');
        terminal.write('\b \b');
      }
    } else if (character === '\x04') {
      send(run.line === '' ? null : encoded(run.line));
      run.line = '';
    } else if (character >= ' ') {
      run.line += character;
      terminal.write(character);
    }
  }
});

function finish(message) {
  run.worker.terminate();
  run = null;
  status.textContent = message;
  for (const button of document.querySelectorAll('nav button')) {
    button.removeAttribute('aria-pressed');
  }
}

function start(program) {
  if (run !== null) {
    run.worker.terminate();
  }
  if (!crossOriginIsolated) {
    status.textContent = 'The page must be served with its COOP and COEP headers (see the README).';
    return;
  }
  terminal.reset();
  const shared = new SharedArrayBuffer(8 + inputCapacity);
  run = {
    program,
    worker: new Worker('worker.js', { type: 'module' }),
    control: new Int32Array(shared, 0, 2),
    data: new Uint8Array(shared, 8),
    pending: [],
    line: '',
  };
  const current = run;
  current.worker.onmessage = ({ data: message }) => {
    if (run !== current) {
      return;
    }
    if (message.kind === 'output') {
      terminal.write(decoder.decode(message.bytes));
    } else if (message.kind === 'taken') {
      feed();
    } else if (message.kind === 'exit') {
      finish(`${program} ended with status ${message.status}. Pick a program to run it again.`);
    } else if (message.kind === 'error') {
      finish(`${program} could not run: ${message.text}`);
    }
  };
  current.worker.postMessage({ program: `${program}.wasm`, name: program, shared });
  for (const button of document.querySelectorAll('nav button')) {
    button.setAttribute('aria-pressed', String(button.dataset.program === program));
  }
  status.textContent = `${program} is running.`;
  terminal.focus();
}

for (const button of document.querySelectorAll('nav button')) {
  button.addEventListener('click', () => start(button.dataset.program));
}

const asked = new URLSearchParams(location.search).get('program');
if (programs.includes(asked)) {
  start(asked);
}
