// A program waits for typed input through shared memory, which needs cross-origin isolation. Where the
// host does not send its headers, the page's service worker (sw.js) adds them, and the page loads once
// more under it, before anything runs. Loaded first and at once, so that the worker's install overlaps
// the rest of the page's loading. The worker also keeps the page for use offline.
if ('serviceWorker' in navigator) {
  const registered = navigator.serviceWorker.register('sw.js');
  if (crossOriginIsolated) {
    sessionStorage.removeItem('konsol-reloaded');
  } else if (sessionStorage.getItem('konsol-reloaded') === null) {
    // Once a session: where the worker cannot isolate the page, it stays as it is and says so.
    sessionStorage.setItem('konsol-reloaded', '1');
    registered.then(() => navigator.serviceWorker.ready).then(() => location.reload(), () => {});
  }
}
