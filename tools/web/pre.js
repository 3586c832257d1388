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

// When the page is hidden, closed or reloaded, the save folder goes to
// IndexedDB at once. The copy made after each write (library.js) first reads
// what IndexedDB holds, and a page that is going away runs no callbacks
// after this one: so here every file is written, in one transaction that is
// issued before the handler returns, and IndexedDB completes it. Files
// removed since the last copy are left for that copy to remove.
function pullshotFlushSave() {
  var db = IDBFS.dbs['/save'];
  if (!db) return;  // not read in yet: nothing of this visit to keep
  IDBFS.getLocalSet(FS.lookupPath('/save').node.mount, function (error, local) {
    if (error) return;
    try {
      var store = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite').objectStore(IDBFS.DB_STORE_NAME);
      Object.keys(local.entries).sort().forEach(function (path) {
        IDBFS.loadLocalEntry(path, function (error, entry) {
          if (!error) store.put(entry, path);
        });
      });
    } catch (e) {
      console.warn('pullshot: saving as the page closes failed: ' + e);
    }
  });
}
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') pullshotFlushSave();
});
window.addEventListener('pagehide', pullshotFlushSave);
