// What the browser tests share: the page served on 127.0.0.1, Debian's
// Chromium driven by puppeteer-core with a phone's touch viewport, every
// page or console error collected, the page's status, and touches placed in
// world units through the same 9:16 letterbox as the game's.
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

// Serves a folder with tools/web/serve.sh on a free port.
export async function serve(folder) {
  if (!existsSync(path.join(folder, 'index.html'))) {
    throw new Error(`${folder}/index.html is missing: build it with tools/web/build.sh first`);
  }
  const server = spawn(path.join(ROOT, 'tools/web/serve.sh'), ['0', folder], {
    env: {...process.env, PYTHONUNBUFFERED: '1'},
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const port = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/port (\d+)/);
      if (m && m[1] !== '0') resolve(Number(m[1]));
    });
    server.on('exit', (code) => reject(new Error(`serve.sh exited (${code}): ${out}`)));
  });
  return {url: `http://127.0.0.1:${port}/`, close: () => server.kill()};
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
export async function openServed(t, folder) {
  const server = await serve(folder);
  const {browser, close} = await launch();
  t.after(async () => {
    await close();
    server.close();
  });
  const opened = await openPage(browser);
  await opened.page.goto(server.url);
  return {...opened, server};
}

// A page with the phone's viewport. errors collects every page error,
// console error, failed request and error response, as text; the waits
// below give up as soon as there is one.
export async function openPage(browser) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  const errors = [];
  let failed;
  const failure = new Promise((resolve, reject) => { failed = reject; });
  failure.catch(() => {});
  const error = (text) => {
    errors.push(text);
    failed(new Error(text));
  };
  page.on('pageerror', (e) => error(`page error: ${e?.message ?? e}`));
  page.on('console', (m) => {
    if (m.type() === 'error') error(`console error: ${m.text()}`);
  });
  page.on('requestfailed', (r) => error(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on('response', (r) => {
    if (r.status() >= 400) error(`HTTP ${r.status()}: ${r.url()}`);
  });

  // Resolves with the value of fn in the page once it is truthy, checked
  // every frame.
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
  return {page, errors, waitFor, waitForStatus};
}

// World units to CSS pixels of the page: the canvas fills the page and the
// 9:16 view, 2 * ORTHO_SIZE units tall, is centred in it as large as fits.
export async function worldToPage(page) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return {x: b.x, y: b.y, w: b.width, h: b.height};
  });
  const w = Math.min(r.w, r.h * ASPECT);
  const scale = w / ASPECT / (2 * ORTHO_SIZE);
  const cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  return ([x, y]) => ({x: cx + x * scale, y: cy - y * scale});
}

// A tap: one finger down and up at a world position.
export async function tap(page, world) {
  const at = (await worldToPage(page))(world);
  await page.touchscreen.touchStart(at.x, at.y);
  await page.touchscreen.touchEnd();
}

// A drag in world units: the finger goes down at `from`, moves by `by` in
// steps, and lifts once `release()` resolves (it is awaited after the last
// move, so the caller decides when the finger lets go).
export async function drag(page, from, by, release = async () => {}, steps = 8) {
  const map = await worldToPage(page);
  const start = map(from);
  await page.touchscreen.touchStart(start.x, start.y);
  for (let i = 1; i <= steps; ++i) {
    const p = map([from[0] + (by[0] * i) / steps, from[1] + (by[1] * i) / steps]);
    await page.touchscreen.touchMove(p.x, p.y);
  }
  await release();
  await page.touchscreen.touchEnd();
}
