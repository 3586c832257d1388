// Runs before main: the file system the game expects. Scenes and assets are
// preloaded into /scenes and /assets (see web.cmake); the save folder is
// IndexedDB-backed and read in before main starts, so the store sees the
// values of the last visit.
//
// A copy to IndexedDB follows each write (library.js) and takes a moment; a
// page closed or reloaded in that moment would lose the write, as the
// browser drops a page's unfinished IndexedDB work with the page (even
// work begun in pagehide). So whenever the page is hidden or goes away,
// the save folder's files are also put in localStorage, which is written
// at once; the next visit takes from there any file newer than IndexedDB's,
// stores it in IndexedDB, and drops the copy.
var PULLSHOT_SAVE = '/save';
var PULLSHOT_SAVE_COPY = 'pullshot-save';  // localStorage key
// Whether the folder holds this visit's save: a copy taken before would
// replace the last visit's with an empty one.
var pullshotSaveReadIn = false;

function pullshotSaveFiles() {
  var files = {};
  FS.readdir(PULLSHOT_SAVE).forEach(function (name) {
    var path = PULLSHOT_SAVE + '/' + name;
    if (name === '.' || name === '..' || !FS.isFile(FS.stat(path).mode)) return;
    files[name] = path;
  });
  return files;
}

// The save folder into localStorage, as {name: {timestamp, data (base64)}}.
function pullshotCopySave() {
  if (!pullshotSaveReadIn) return;
  try {
    var copy = {};
    var files = pullshotSaveFiles();
    Object.keys(files).forEach(function (name) {
      var bytes = FS.readFile(files[name]);
      var text = '';
      for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
      copy[name] = {timestamp: FS.stat(files[name]).mtime.getTime(), data: btoa(text)};
    });
    localStorage.setItem(PULLSHOT_SAVE_COPY, JSON.stringify(copy));
  } catch (e) {
    // No localStorage (some private modes) or no room: IndexedDB's copy stands.
    console.warn('pullshot: no copy of the save as the page closes: ' + e);
  }
}

// Writes the files of the copy that are newer than the folder's; true if any.
function pullshotRestoreSave() {
  var copy = null;
  try {
    copy = JSON.parse(localStorage.getItem(PULLSHOT_SAVE_COPY) || 'null');
  } catch (e) {
    return false;
  }
  if (!copy || typeof copy !== 'object') return false;
  var restored = false;
  Object.keys(copy).forEach(function (name) {
    var entry = copy[name];
    // Plain names in the save folder only.
    if (!/^[A-Za-z0-9._-]+$/.test(name) || name === '.' || name === '..' || !entry ||
        typeof entry.timestamp !== 'number' || typeof entry.data !== 'string') return;
    var path = PULLSHOT_SAVE + '/' + name;
    var stat = null;
    try { stat = FS.stat(path); } catch (e) {}
    if (stat && stat.mtime.getTime() >= entry.timestamp) return;
    try {
      var text = atob(entry.data);
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      FS.writeFile(path, bytes);
      FS.utime(path, entry.timestamp, entry.timestamp);
      restored = true;
    } catch (e) {
      console.warn('pullshot: the save copy of ' + name + ' is unreadable: ' + e);
    }
  });
  return restored;
}

// Called once IndexedDB holds every write so far: the copy is not needed.
function pullshotDropSaveCopy() {
  try { localStorage.removeItem(PULLSHOT_SAVE_COPY); } catch (e) {}
}

Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  ENV['PULLSHOT_SCENES_DIR'] = '/scenes';
  ENV['PULLSHOT_ASSETS_DIR'] = '/assets';
  ENV['PULLSHOT_DATA_DIR'] = PULLSHOT_SAVE;
  FS.mkdir(PULLSHOT_SAVE);
  FS.mount(IDBFS, {}, PULLSHOT_SAVE);
  addRunDependency('pullshot-save');
  var start = function () {
    pullshotSaveReadIn = true;
    removeRunDependency('pullshot-save');
  };
  FS.syncfs(true, function (error) {
    // Without IndexedDB (some private modes) the game still runs, from the
    // copy if there is one.
    if (error) console.warn('pullshot: no saved progress available: ' + error);
    if (!pullshotRestoreSave()) {
      if (!error) pullshotDropSaveCopy();
      start();
      return;
    }
    if (error) {
      start();
      return;
    }
    FS.syncfs(false, function (error) {
      if (error) console.warn('pullshot: the save copy stays in localStorage: ' + error);
      else pullshotDropSaveCopy();
      start();
    });
  });
});

document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') pullshotCopySave();
});
window.addEventListener('pagehide', pullshotCopySave);
