// Functions the C++ side of the web build calls (declare them extern "C").
//
//   void pullshot_web_status(const char* json);
//     Publishes a JSON object as window.pullshotStatus (frozen, read-only to
//     the page) for the browser test and anyone debugging the page. The
//     first status with "frames" above 0 also stamps
//     window.pullshotFirstFrameMs (ms since navigation start) and says so on
//     the console, where a test can see it without running a script in the
//     page (which would count as the user's gesture).
//
//   void pullshot_web_sync_save(void);
//     Copies the save folder to IndexedDB, after each completed write, then
//     drops the localStorage copy made when the page was last hidden (pre.js).
//     Calls made while a copy is under way are folded into one more copy,
//     so a burst of writes costs at most two. window.pullshotSaving is true
//     until the last copy has been committed.
mergeInto(LibraryManager.library, {
  pullshot_web_status: function (json) {
    var status = JSON.parse(UTF8ToString(json));
    if (window.pullshotFirstFrameMs === undefined && status.frames > 0) {
      window.pullshotFirstFrameMs = performance.now();
      console.info('pullshot: first frame ' + Math.round(window.pullshotFirstFrameMs) + ' ms after navigation');
    }
    window.pullshotStatus = Object.freeze(status);
  },

  $pullshotSave: {busy: false, again: false},
  pullshot_web_sync_save__deps: ['$pullshotSave'],
  pullshot_web_sync_save: function () {
    if (pullshotSave.busy) {
      pullshotSave.again = true;
      return;
    }
    pullshotSave.busy = true;
    window.pullshotSaving = true;
    FS.syncfs(false, function done(error) {
      if (error) console.error('pullshot: saving to IndexedDB failed: ' + error);
      if (pullshotSave.again) {
        pullshotSave.again = false;
        FS.syncfs(false, done);
        return;
      }
      pullshotSave.busy = false;
      window.pullshotSaving = false;
      // Every write so far is in IndexedDB (pre.js).
      if (!error) pullshotDropSaveCopy();
    });
  },
});
