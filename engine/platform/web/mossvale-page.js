// The page side of the engine's platform layer in the browser: the data directory kept in
// IndexedDB and audio that starts with the first tap. Runs before the program.
(function () {
  const dataDir = '/mossvale';
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    // The program starts once the stored files are back: preferences are read before the
    // first frame.
    addRunDependency('mossvale-data');
    FS.syncfs(true, function (err) {
      if (err) console.error('mossvale: cannot load the stored data:', err);
      removeRunDependency('mossvale-data');
    });
  });

  // One sync to IndexedDB at a time; a request during one runs once it is over.
  let syncing = false, again = false;
  Module.mossvalePersist = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('mossvale: cannot store the data:', err);
      if (Module.onPersisted) Module.onPersisted(err);
      if (again) { again = false; Module.mossvalePersist(); }
    });
  };

  Module.mossvalePersistIdle = function () { return !syncing && !again; };

  // Browsers start audio only after a gesture: resume every OpenAL context on the first one.
  function resumeAudio() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (const id in AL.contexts) {
      const ctx = AL.contexts[id];
      if (ctx && ctx.audioCtx && ctx.audioCtx.state !== 'running') ctx.audioCtx.resume();
    }
  }
  for (const type of ['pointerdown', 'touchstart', 'keydown']) {
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  }
})();
