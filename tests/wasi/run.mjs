// Runs a WebAssembly program under node's WASI (preview 1) as a native one runs: its arguments, the
// environment, the standard streams, and its exit status as this process's.
//
//     node --no-warnings run.mjs PROGRAM.wasm [ARGUMENT...]
import { readFile } from 'node:fs/promises';
import process from 'node:process';
import { WASI } from 'node:wasi';

const [program, ...rest] = process.argv.slice(2);
const wasi = new WASI({
  version: 'preview1',
  args: [program.replace(/^.*\//, '').replace(/\.wasm$/, ''), ...rest],
  env: process.env,
  returnOnExit: true,
});
const module = await WebAssembly.compile(await readFile(program));
// node 18 has no getImportObject; both take the imports by their module's name.
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
