// Runs before main: the file system the game expects. Scenes and assets are
// preloaded into /scenes and /assets (see web.cmake); the save folder is
// IndexedDB-backed and read in before main starts, so the store sees the
// values of the last visit.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  ENV['PULLSHOT_SCENES_DIR'] = '/scenes';
  ENV['PULLSHOT_ASSETS_DIR'] = '/assets';
  ENV['PULLSHOT_DATA_DIR'] = '/save';
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('pullshot-save');
  FS.syncfs(true, function (error) {
    // Without IndexedDB (some private modes) the game still runs, unsaved.
    if (error) console.warn('pullshot: no saved progress available: ' + error);
    removeRunDependency('pullshot-save');
  });
});
