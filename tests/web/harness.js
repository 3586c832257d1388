// What the browser tests share: the page served on 127.0.0.1, Debian's
// Chromium driven by puppeteer-core with a phone's touch viewport and a
// phone's autoplay policy, every page or console error collected, the
// bytes over the wire, the page's audio contexts, its status, and raw
// touches placed in world units through the same 9:16 view as the game's.
import {spawn, execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync, existsSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// A phone held upright: 390 x 844 CSS pixels at 3 device pixels each.
export const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const ORTHO_SIZE = 7;  // world units from the view's centre to its top
const ASPECT = 9 / 16;
const WAIT_MS = 120000;  // a guard against hanging, not a performance bound

// Serves a folder with tools/web/serve.sh, on a free port unless one is
// given (to serve again where a page has been).
export async function serve(folder, port = 0) {
  if (!existsSync(path.join(folder, 'index.html'))) {
    throw new Error(`${folder}/index.html is missing: build it with tools/web/build.sh first`);
  }
  const server = spawn(path.join(ROOT, 'tools/web/serve.sh'), [String(port), folder], {
    env: {...process.env, PYTHONUNBUFFERED: '1'},
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const exited = new Promise((resolve) => server.on('exit', resolve));
  const bound = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/port (\d+)/);
      if (m && m[1] !== '0') resolve(Number(m[1]));
    });
    server.on('exit', (code) => reject(new Error(`serve.sh exited (${code}): ${out}`)));
  });
  return {
    url: `http://127.0.0.1:${bound}/`,
    port: bound,
    close: async () => {
      server.kill();
      await exited;
    },
  };
}

function chromiumPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
  } catch {
    throw new Error('chromium is not on the PATH (Debian: apt-get install chromium)');
  }
}

export async function launch() {
  const profile = mkdtempSync(path.join(tmpdir(), 'pullshot-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--hide-scrollbars', '--mute-audio',
    // As a phone's browser: sound only after the user's own gesture.
    '--autoplay-policy=document-user-activation-required',
    // Headless Chromium has WebGL only through SwiftShader.
    '--enable-unsafe-swiftshader',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: false,  // --headless is passed above, as it is
    userDataDir: profile,
    args,
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, {recursive: true, force: true});
  };
  return {browser, close};
}

// The page of a built folder, served, in a fresh browser, both closed when
// the test ends: openPage's helpers and the server.
export async function openServed(t, folder, viewport = PHONE) {
  let server = await serve(folder);
  const {browser, close} = await launch();
  t.after(async () => {
    await close();
    await server.close();
  });
  const opened = await openPage(browser, viewport);
  await opened.page.goto(server.url);
  return {
    ...opened,
    browser,
    get server() { return server; },
    // The server goes away (offline) and comes back at the same address.
    stopServer: () => server.close(),
    startServer: async () => { server = await serve(folder, server.port); },
  };
}

// A page with the phone's viewport, watched through its own DevTools
// session without running anything in it: errors collects every page
// error, console error, failed request and error response, as text (the
// waits below give up as soon as there is one); bytes() is the encoded
// size of everything fetched over the network by the page and its service
// worker; audio() lists the page's audio contexts and their states.
export async function openPage(browser, viewport = PHONE) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const cdp = await page.createCDPSession();
  const errors = [];
  let offline = false;
  let failed;
  const failure = new Promise((resolve, reject) => { failed = reject; });
  failure.catch(() => {});
  const error = (text) => {
    errors.push(text);
    failed(new Error(text));
  };
  page.on('pageerror', (e) => error(`page error: ${e?.message ?? e}`));
  page.on('requestfailed', (r) => {
    // Offline, the browser's own check for a new service worker fails, as it should.
    if (!(offline && r.url().endsWith('/sw.js'))) error(`request failed: ${r.url()} ${r.failure()?.errorText}`);
  });
  page.on('response', (r) => {
    if (r.status() >= 400) error(`HTTP ${r.status()}: ${r.url()}`);
  });

  // Events are kept, and waited for by predicate.
  const events = [];
  const listeners = new Set();
  const record = (name, params) => {
    events.push({name, params});
    for (const l of listeners) l();
  };
  const nextEvent = (what, predicate, waitMs = WAIT_MS) => new Promise((resolve, reject) => {
    const check = () => {
      const e = events.find(predicate);
      if (!e) return false;
      listeners.delete(check);
      clearTimeout(timer);
      resolve(e.params);
      return true;
    };
    const timer = setTimeout(() => {
      listeners.delete(check);
      reject(new Error(`waiting for ${what}: not seen in ${waitMs} ms`));
    }, waitMs);
    listeners.add(check);
    failure.catch((e) => { listeners.delete(check); clearTimeout(timer); reject(e); });
    check();
  });

  cdp.on('Runtime.consoleAPICalled', (e) => {
    const text = e.args.map((a) => a.value ?? a.description ?? '').join(' ');
    if (e.type === 'error') error(`console error: ${text}`);
    record('console', {type: e.type, text});
  });
  await cdp.send('Runtime.enable');
  for (const name of ['WebAudio.contextCreated', 'WebAudio.contextChanged']) {
    cdp.on(name, (e) => record(name, e.context));
  }
  await cdp.send('WebAudio.enable');

  // Bytes over the wire, of the page and of its service worker (attached as
  // it starts, before it fetches anything).
  let wire = 0;
  const watchNetwork = async (session) => {
    session.on('Network.loadingFinished', (e) => { wire += e.encodedDataLength; });
    await session.send('Network.enable');
  };
  await watchNetwork(cdp);
  cdp.on('Target.attachedToTarget', async ({sessionId, targetInfo}) => {
    const child = cdp.connection().session(sessionId);
    if (!child) return;
    // Commands run in order: the network is watched before the worker starts.
    const watched = targetInfo.type === 'service_worker' ? watchNetwork(child) : Promise.resolve();
    await child.send('Runtime.runIfWaitingForDebugger').catch(() => {});
    await watched.catch(() => {});
  });
  await cdp.send('Target.setAutoAttach', {autoAttach: true, waitForDebuggerOnStart: true, flatten: true});

  const setOffline = async (on) => {
    offline = on;
    await cdp.send('Network.emulateNetworkConditions',
                   {offline: on, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  };

  // Resolves with the value of fn in the page once it is truthy, checked
  // every frame. It runs a script in the page: not before the first tap.
  const waitFor = async (what, fn, ...args) => {
    try {
      const handle = await Promise.race(
        [page.waitForFunction(fn, {polling: 'raf', timeout: WAIT_MS}, ...args), failure]);
      return await handle.jsonValue();
    } catch (e) {
      const last = await page.evaluate(() => window.pullshotStatus ?? null).catch(() => null);
      throw new Error(`waiting for ${what}: ${e.message}; last status ${JSON.stringify(last)}`);
    }
  };
  // Resolves with the page's status once the predicate (a function of the
  // status, sent to the page as source) holds.
  const waitForStatus = (what, predicate) =>
    waitFor(what, `(() => { const s = window.pullshotStatus; return s && (${predicate})(s) ? s : null; })()`);
  // Resolves with the first frame's time (ms after navigation) from the
  // console line that stamps it; `since` skips the lines of earlier loads.
  const firstFrame = async (since = 0) => {
    const line = await nextEvent('the first frame', (e, i) => i >= since && e.name === 'console' &&
                                 /first frame \d+ ms/.test(e.params.text));
    return Number(line.text.match(/first frame (\d+) ms/)[1]);
  };
  return {
    page, cdp, errors, waitFor, waitForStatus, firstFrame, nextEvent, setOffline,
    mark: () => events.length,
    bytes: () => wire,
    audio: () => {
      const states = new Map();
      for (const e of events) {
        if (e.name.startsWith('WebAudio.')) states.set(e.params.contextId, e.params.contextState);
      }
      return [...states.values()];
    },
  };
}

// The box of an element in CSS pixels, from DevTools (no script in the
// page), or null when it is not shown.
export async function boxOf(cdp, selector) {
  const {root} = await cdp.send('DOM.getDocument', {depth: 0});
  const {nodeId} = await cdp.send('DOM.querySelector', {nodeId: root.nodeId, selector});
  if (!nodeId) return null;
  try {
    const {model} = await cdp.send('DOM.getBoxModel', {nodeId});
    const [x0, y0, x1, , , y2] = model.border;
    return {x: x0, y: y0, w: x1 - x0, h: y2 - y0};
  } catch {
    return null;  // not laid out: display none
  }
}

// World units to CSS pixels of the page: the canvas is the game's 9:16
// view, 2 * ORTHO_SIZE units tall (the same fit as the game's, should the
// canvas ever be another shape).
export async function worldToPage(cdp) {
  const r = await boxOf(cdp, '#canvas');
  const w = Math.min(r.w, r.h * ASPECT);
  const scale = w / ASPECT / (2 * ORTHO_SIZE);
  const cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  return ([x, y]) => ({x: cx + x * scale, y: cy - y * scale});
}

// Touches as a phone's screen sends them: raw DevTools input events.
const touch = (cdp, type, at) =>
  cdp.send('Input.dispatchTouchEvent', {type, touchPoints: at ? [{x: at.x, y: at.y, id: 1}] : []});

// A tap: one finger down and up at a world position.
export async function tap(cdp, world) {
  const at = (await worldToPage(cdp))(world);
  await touch(cdp, 'touchStart', at);
  await touch(cdp, 'touchEnd');
}

// A drag in world units: the finger goes down at `from`, moves by `by` in
// steps, and lifts once `release()` resolves (it is awaited after the last
// move, so the caller decides when the finger lets go).
export async function drag(cdp, from, by, release = async () => {}, steps = 8) {
  const map = await worldToPage(cdp);
  await touch(cdp, 'touchStart', map(from));
  for (let i = 1; i <= steps; ++i) {
    await touch(cdp, 'touchMove', map([from[0] + (by[0] * i) / steps, from[1] + (by[1] * i) / steps]));
  }
  await release();
  await touch(cdp, 'touchEnd');
}
