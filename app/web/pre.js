// The page's side of the program, run before it starts: the few settings the address may carry
// (?play=content/playthroughs/death.yaml&seed=1 become --play ... --seed 1; nothing else gets
// through, so a link cannot name files or folders of its own), and the settings folder, kept in
// IndexedDB and read back before the first frame.
Module['arguments'] = Module['arguments'] || [];
(function () {
  if (typeof location === 'undefined') return;
  var allowed = {'play': 1, 'scene': 1, 'seed': 1, 'dt': 1, 'safe-area': 1, 'show-fps': 0, 'frames': 1};
  var params = new URLSearchParams(location.search);
  params.forEach(function (value, key) {
    if (!(key in allowed)) return;
    // Playthroughs are the shipped ones, by their name under content/playthroughs.
    if (key === 'play' && !/^content\/playthroughs\/[A-Za-z0-9_]+\.yaml$/.test(value)) return;
    Module['arguments'].push('--' + key);
    if (allowed[key]) Module['arguments'].push(value);
  });
})();
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/prefs');
  FS.mount(IDBFS, {}, '/prefs');
  addRunDependency('prefs');
  FS.syncfs(true, function (err) {
    if (err) console.warn('settings could not be read: ' + err);
    removeRunDependency('prefs');
  });
});
// Browsers hold sound back until a gesture: the first touch, click or key lets it start, and
// nothing else waits for it.
(function () {
  if (typeof window === 'undefined') return;
  function resume() {
    if (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx.state !== 'running')
      AL.currentCtx.audioCtx.resume();
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) { window.addEventListener(type, resume, true); });
})();
