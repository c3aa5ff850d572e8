// The page: a terminal in canonical mode, as a console's line discipline keeps it, over a worker that
// runs one program at a time and truly waits for each line (worker.js, protocol.mjs).
import { Terminal } from './xterm.mjs';
import { FitAddon } from './addon-fit.mjs';
import * as protocol from './protocol.mjs';

// The programs as the page lists them, which the build writes from the suite's list.
const buttons = [...document.querySelectorAll('nav button[data-program]')];
const programs = buttons.map((button) => button.dataset.program);
// The programs write Windows-1254; the terminal shows UTF-8, and a typed letter goes back as its byte.
const decoder = new TextDecoder('windows-1254');
const encoding = new Map();
for (let byte = 0; byte < 256; ++byte) {
  encoding.set(decoder.decode(new Uint8Array([byte])), byte);
}
// A shell shows a program stopped by Ctrl+C, which sends SIGINT (2), as 128 and the signal.
const stoppedStatus = 130;

const box = document.getElementById('terminal');
const status = document.getElementById('status');
const endInput = document.getElementById('end-input');
const stop = document.getElementById('stop');
const terminal = new Terminal({ screenReaderMode: true, convertEol: true, scrollback: 5000 });
const fit = new FitAddon();
terminal.loadAddon(fit);
terminal.open(box);
// The terminal's rows and columns follow its box, whatever the window's size.
function fitToBox() {
  fit.fit();
  box.dataset.columns = String(terminal.cols);
  box.dataset.rows = String(terminal.rows);
}
fitToBox();
new ResizeObserver(fitToBox).observe(box);

// The run under way: its program, its worker, the shared buffer's views, the input it has yet to take
// and the line being typed; null between runs. After a run, the program that Enter runs again.
let run = null;
let last = null;

function encoded(text) {
  return Uint8Array.from([...text].map((character) => encoding.get(character) ?? 0x3f));
}

// Hands the next piece of typed input to the program where it has taken the last: a line, or the end
// of the input (null).
function feed() {
  const { control, data } = run ?? {};
  if (run === null || run.pending.length === 0 || Atomics.load(control, protocol.stateWord) !== protocol.idle) {
    return;
  }
  const piece = run.pending.shift();
  if (piece === null) {
    Atomics.store(control, protocol.lengthWord, 0);
    Atomics.store(control, protocol.stateWord, protocol.end);
  } else {
    data.set(piece.subarray(0, protocol.inputCapacity));
    if (piece.length > protocol.inputCapacity) {
      run.pending.unshift(piece.subarray(protocol.inputCapacity));
    }
    Atomics.store(control, protocol.lengthWord, Math.min(piece.length, protocol.inputCapacity));
    Atomics.store(control, protocol.stateWord, protocol.input);
  }
  Atomics.notify(control, protocol.stateWord);
}

function send(piece) {
  run.pending.push(piece);
  feed();
}

// Typed characters echo; Backspace takes the last one back; Enter sends the line; Ctrl+D sends what is
// typed, and at the start of a line ends the input; Ctrl+C stops the program. Between runs, Enter runs
// the last program again.
function typed(text) {
  if (run === null) {
    if (last !== null && /[\r\n]/.test(text)) {
      start(last);
    }
    return;
  }
  for (const character of text) {
    if (run === null) {
      return;
    }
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
    } else if (character === '\x03') {
      terminal.write('^C\r\n');
      finish(run.program, `${run.program} stopped by Ctrl+C (status ${stoppedStatus}).`);
    } else if (character >= ' ') {
      run.line += character;
      terminal.write(character);
    }
  }
}

terminal.onData((data) => {
  if (!data.startsWith('\x1b')) {
    typed(data);
  }
});

// Ctrl+C with text selected copies it, as terminals do, instead of stopping the program: text that the
// terminal selected, or, in screen-reader mode, that the mouse selected on the rows it shows.
function selectedText() {
  return terminal.hasSelection() ? terminal.getSelection() : String(document.getSelection() ?? '');
}
terminal.attachCustomKeyEventHandler((event) => {
  if (!event.ctrlKey || event.key.toLowerCase() !== 'c' || selectedText() === '') {
    return true;
  }
  if (event.type === 'keydown') {
    navigator.clipboard?.writeText(selectedText()).catch(() => {});
  }
  return false;
});

// In screen-reader mode the terminal takes text only from key presses: text that an on-screen keyboard,
// dictation or an input method inserts without them is taken here, where no key press came before it.
// A composition's text comes through the terminal's own handling of it.
let keyPressed = false;
terminal.textarea.addEventListener('keydown', () => { keyPressed = true; }, true);
terminal.textarea.addEventListener('keyup', () => { keyPressed = false; }, true);
terminal.textarea.addEventListener('input', (event) => {
  const afterKey = keyPressed;
  keyPressed = false;
  if (!afterKey && !event.isComposing && event.inputType === 'insertText' && event.data) {
    typed(event.data);
  }
});
// A tap on the terminal brings up a phone's keyboard.
box.addEventListener('pointerup', () => terminal.focus());

endInput.addEventListener('click', () => {
  typed('\x04');
  terminal.focus();
});
stop.addEventListener('click', () => {
  typed('\x03');
  terminal.focus();
});

function finish(program, message) {
  run.worker.terminate();
  run = null;
  last = program;
  status.textContent = `${message} Press Enter in the terminal to run it again, or pick a program.`;
  endInput.disabled = true;
  stop.disabled = true;
}

function start(program) {
  if (run !== null) {
    run.worker.terminate();
    run = null;
  }
  if (!crossOriginIsolated) {
    status.textContent = 'A program cannot wait for typed input here: the page needs cross-origin isolation, which its service worker sets up where the browser lets it (isolate.js).';
    return;
  }
  terminal.reset();
  const shared = protocol.sharedBuffer();
  const current = {
    program,
    worker: new Worker('worker.js', { type: 'module' }),
    ...protocol.views(shared),
    pending: [],
    line: '',
  };
  run = current;
  current.worker.onmessage = ({ data: message }) => {
    if (run !== current) {
      return;
    }
    if (message.kind === 'output') {
      terminal.write(decoder.decode(message.bytes));
    } else if (message.kind === 'taken') {
      feed();
    } else if (message.kind === 'exit') {
      finish(program, `${program} ended with status ${message.status}.`);
    } else if (message.kind === 'error') {
      finish(program, `${program} could not run: ${message.text}.`);
    }
  };
  current.worker.postMessage({ program: `${program}.wasm`, name: program, shared });
  for (const button of buttons) {
    button.setAttribute('aria-pressed', String(button.dataset.program === program));
  }
  box.lang = buttons.find((button) => button.dataset.program === program).dataset.lang;
  status.textContent = `${program} is running.`;
  endInput.disabled = false;
  stop.disabled = false;
  terminal.focus();
}

for (const button of buttons) {
  button.addEventListener('click', () => start(button.dataset.program));
}

// Where the page is not isolated yet, isolate.js loads it once more; a program runs only after that.
const asked = new URLSearchParams(location.search).get('program');
if (crossOriginIsolated && programs.includes(asked)) {
  start(asked);
}
