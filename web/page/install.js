// The page as an app that a browser installs, where it is served over
// https or from this machine: the service worker (sw.js) keeps it working
// offline; and the test files that the system opens with the installed
// app (the manifest's file_handlers) come in through the launch queue. A
// page opened from disk has neither manifest nor service worker, and needs
// neither.
"use strict";

// From disk the manifest is not even read: the browser refuses it to a
// page of no origin, with an error.
if (window.isSecureContext && /^https?:$/.test(location.protocol)) {
  document.head.append(element("link", {rel: "manifest", href: "manifest.webmanifest"}));
  // Without it the page works as it did, from the network.
  if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js").catch(() => {});
}

if ("launchQueue" in window) {
  window.launchQueue.setConsumer(async ({files: handles}) => {
    if (handles && handles.length > 0) {
      addFiles(await Promise.all(handles.map((handle) => handle.getFile())));
    }
  });
}
