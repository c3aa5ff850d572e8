// Runs one program in a worker, through the part of WASI preview 1 that the programs call: its standard
// output goes to the page, and a read of standard input waits, blocked on the shared buffer, until the
// page hands it a line or the end of the input (protocol.mjs).
import * as protocol from './protocol.mjs';

// The error numbers of WASI preview 1 that the calls answer with.
const success = 0;
const badDescriptor = 8;
const notImplemented = 52;
const illegalSeek = 70;

// The layout of the structures that the calls read and write, in bytes.
const iovec = { size: 8, buffer: 0, length: 4 };
const subscription = { size: 48, userdata: 0, tag: 8, descriptor: 16 };
const event = { size: 32, userdata: 0, error: 8, type: 10 };
const eventTypes = { clock: 0, read: 1, write: 2 };

class Exit {
  constructor(status) {
    this.status = status;
  }
}

onmessage = async ({ data: { program, name, shared } }) => {
  const { control, data } = protocol.views(shared);
  let memory = null;
  // What the page handed over and the program has yet to read, and whether the input has ended.
  let taken = new Uint8Array(0);
  let ended = false;
  const view = () => new DataView(memory.buffer);
  const bytes = () => new Uint8Array(memory.buffer);
  // The place and the size of piece k of a read's or a write's list of pieces.
  const piece = (iovs, k) => [
    view().getUint32(iovs + iovec.size * k + iovec.buffer, true),
    view().getUint32(iovs + iovec.size * k + iovec.length, true),
  ];

  function awaitInput() {
    Atomics.wait(control, protocol.stateWord, protocol.idle);
    if (Atomics.load(control, protocol.stateWord) === protocol.end) {
      ended = true;
    } else {
      taken = data.slice(0, Atomics.load(control, protocol.lengthWord));
    }
    Atomics.store(control, protocol.stateWord, protocol.idle);
    postMessage({ kind: 'taken' });
  }

  const argv = [new TextEncoder().encode(name + '\0')];
  const wasi = {
    args_sizes_get(count, size) {
      view().setUint32(count, argv.length, true);
      view().setUint32(size, argv.reduce((sum, arg) => sum + arg.length, 0), true);
      return success;
    },
    args_get(pointers, buffer) {
      for (const [k, arg] of argv.entries()) {
        view().setUint32(pointers + 4 * k, buffer, true);
        bytes().set(arg, buffer);
        buffer += arg.length;
      }
      return success;
    },
    environ_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return success;
    },
    environ_get() {
      return success;
    },
    fd_read(fd, iovs, count, read) {
      if (fd !== 0) {
        return badDescriptor;
      }
      if (taken.length === 0 && !ended) {
        awaitInput();
      }
      let done = 0;
      for (let k = 0; k < count && taken.length > 0; ++k) {
        const [at, size] = piece(iovs, k);
        const given = taken.subarray(0, size);
        bytes().set(given, at);
        taken = taken.subarray(given.length);
        done += given.length;
      }
      // The end of the input is told once, as a terminal tells it; a later read waits again.
      if (done === 0) {
        ended = false;
      }
      view().setUint32(read, done, true);
      return success;
    },
    fd_write(fd, iovs, count, written) {
      if (fd !== 1 && fd !== 2) {
        return badDescriptor;
      }
      let done = 0;
      for (let k = 0; k < count; ++k) {
        const [at, size] = piece(iovs, k);
        postMessage({ kind: 'output', bytes: bytes().slice(at, at + size) });
        done += size;
      }
      view().setUint32(written, done, true);
      return success;
    },
    // Standard output is always ready; standard input when the page has handed something over; a
    // clock fires at once when nothing else is ready, as no program here waits on one for long.
    poll_oneoff(subscriptions, events, count, ready) {
      const found = [];
      let clock = null;
      for (let k = 0; k < count; ++k) {
        const at = subscriptions + subscription.size * k;
        const tag = view().getUint8(at + subscription.tag);
        const fd = view().getUint32(at + subscription.descriptor, true);
        const handedOver = Atomics.load(control, protocol.stateWord) !== protocol.idle;
        if (tag === eventTypes.clock) {
          clock = at;
        } else if (tag === eventTypes.write || (tag === eventTypes.read && fd === 0 && (taken.length > 0 || ended || handedOver))) {
          found.push(at);
        }
      }
      if (found.length === 0 && clock === null) {
        awaitInput();
        return wasi.poll_oneoff(subscriptions, events, count, ready);
      }
      const fired = found.length > 0 ? found : [clock];
      for (const [k, at] of fired.entries()) {
        const told = events + event.size * k;
        view().setBigUint64(told + event.userdata, view().getBigUint64(at + subscription.userdata, true), true);
        view().setUint16(told + event.error, success, true);
        view().setUint8(told + event.type, view().getUint8(at + subscription.tag));
      }
      view().setUint32(ready, fired.length, true);
      return success;
    },
    fd_close() {
      return success;
    },
    fd_seek() {
      return illegalSeek;
    },
    proc_exit(status) {
      throw new Exit(status);
    },
  };
  try {
    const module = await WebAssembly.compileStreaming(fetch(program));
    const instance = await WebAssembly.instantiate(module, {
      // A call that the programs do not make here is not provided.
      wasi_snapshot_preview1: new Proxy(wasi, { get: (target, call) => target[call] ?? (() => notImplemented) }),
    });
    memory = instance.exports.memory;
    try {
      instance.exports._start();
      postMessage({ kind: 'exit', status: 0 });
    } catch (thrown) {
      if (!(thrown instanceof Exit)) {
        throw thrown;
      }
      postMessage({ kind: 'exit', status: thrown.status });
    }
  } catch (thrown) {
    postMessage({ kind: 'error', text: String(thrown) });
  }
};
