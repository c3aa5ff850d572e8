// What the page and the worker that runs a program share: a buffer with a header of two 32-bit words,
// then the bytes that the page hands over. The page writes the bytes and the length, then the state;
// the worker waits while the state is idle, takes what it was handed and sets the state back to idle.

// The header's words, as indices into an Int32Array over the buffer's start.
export const stateWord = 0;
export const lengthWord = 1;
export const headerWords = 2;
export const headerBytes = headerWords * Int32Array.BYTES_PER_ELEMENT;

// The most that one hand-over holds; a longer piece is handed over in turns.
export const inputCapacity = 65536;

// The states: nothing handed over; a piece of input of lengthWord bytes; the end of the input.
export const idle = 0;
export const input = 1;
export const end = 2;

// The buffer for one run, and the views that both sides take of it.
export function sharedBuffer() {
  return new SharedArrayBuffer(headerBytes + inputCapacity);
}

export function views(shared) {
  return { control: new Int32Array(shared, 0, headerWords), data: new Uint8Array(shared, headerBytes) };
}
