// The browser build played as on a phone (touch, 390 x 844 at 3 device
// pixels, sound only after the user's gesture): the menu, stage 1 cleared
// with a finger, progress kept over a reload made right after the clear,
// the page installed, kept offline and replaced by a new build; sideways it
// asks to be turned. Any page or console error fails it.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import http from 'node:http';
import zlib from 'node:zlib';
import {ROOT, PHONE, openServed, openPage, launch, serve, boxOf, tap, drag} from './harness.js';

const BUDGET = 2_600_000;  // bytes over the wire for a first visit and a reload
const SOUND_WAIT_MS = 5000;  // a resumed context reports running within a frame or two
const BUILT = process.env.PULLSHOT_WEB_DIR ?? path.join(ROOT, 'build-web/www');

function scene(name) {
  return JSON.parse(readFileSync(path.join(ROOT, 'scenes', `${name}.json`), 'utf8'));
}

// World position of the object at the end of a path of names, from the
// scene file: positions add up through parents, scaled by their scales.
function positionOf(objects, names) {
  let at = [0, 0], scale = [1, 1], list = objects;
  for (const name of names) {
    const o = list.find((c) => c.name === name);
    assert.ok(o, `no object ${names.join('/')}`);
    const p = o.position ?? [0, 0];
    at = [at[0] + scale[0] * p[0], at[1] + scale[1] * p[1]];
    scale = [scale[0] * (o.scale?.[0] ?? 1), scale[1] * (o.scale?.[1] ?? 1)];
    list = o.children ?? [];
  }
  return at;
}

const menu = scene('Menu').objects;
const stage1 = scene('Stage1');

// A copy of the built folder, which the test may deploy a new build into.
function servedCopy(t) {
  const dir = mkdtempSync(path.join(tmpdir(), 'pullshot-www-'));
  cpSync(BUILT, dir, {recursive: true});
  t.after(() => rmSync(dir, {recursive: true, force: true}));
  return dir;
}

// From the menu into stage 1 and its reference shot with a finger, up to the
// clear overlay (or, with stored, up to the frame that stores the clear); the
// status then. afterTap runs between the first tap and anything evaluated in
// the page.
async function clearStage1({cdp, waitForStatus}, {afterTap = async () => {}, stored = false} = {}) {
  const {drag: pull, at: releaseAt} = stage1.shot;
  const player = stage1.objects.find((o) => o.template === 'Player').position;
  await tap(cdp, positionOf(menu, ['MenuSet', 'StageButton1']));
  await afterTap();
  const s = await waitForStatus('stage 1', (s) => s.scenes[0] === 'Stage1' && s.status === 'standBy');
  await drag(cdp, player, pull, () =>
    waitForStatus('the release time', new Function('s', `return s.time - ${s.time} >= ${releaseAt};`)));
  if (stored) return waitForStatus('the clear stored', (s) => s.clearStage >= 1);
  return waitForStatus('the clear overlay', (s) => s.status === 'clearPlay' && s.scenes.includes('Clear'));
}

test('as on a phone: sound from the first tap, stage 1 by touch, kept over a reload, offline, updated', async (t) => {
  const folder = servedCopy(t);
  const opened = await openServed(t, folder);
  const {page, cdp, errors, waitFor, waitForStatus, firstFrame, nextEvent} = opened;

  // Nothing runs in the page before the first tap: it would count as a gesture.
  const first = await firstFrame();
  await nextEvent('an audio context', (e) => e.name === 'WebAudio.contextCreated');
  assert.deepEqual(opened.audio(), ['suspended'], 'no sound before the player touches the page');

  // The tap's own events start it, before the test runs anything in the page.
  // The same tap asks for the whole screen, and still opens stage 1.
  let s = await clearStage1(opened, {
    afterTap: async () => {
      await nextEvent('the sound running after the first tap', (e) =>
        e.name === 'WebAudio.contextChanged' && e.params.contextState === 'running', SOUND_WAIT_MS);
      assert.equal(await page.evaluate(() => document.fullscreenElement === document.documentElement), true,
                   'the first tap asked for the whole screen');
    },
    stored: true,
  });
  assert.deepEqual(opened.audio(), ['running'], 'the first tap started the sound');
  assert.equal(s.clearStage, 1);

  // Reloaded in the frames right after the clear is stored, before the copy
  // made after the write has reached IndexedDB, the page keeps the clear.
  await page.reload();
  s = await waitForStatus('the menu after the reload', (s) => s.frames > 0 && s.scenes.includes('Menu'));
  assert.equal(s.clearStage, 1, 'the clear survives a reload right after it');
  await tap(cdp, positionOf(menu, ['MenuSet', 'StageButton2']));
  await waitForStatus('stage 2, open after the reload', (s) => s.scenes[0] === 'Stage2');

  // Installable, and kept for offline play once the first visit is over.
  await waitFor('the offline copy', () => navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller));
  const {errors: manifestErrors} = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifestErrors, []);
  assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  const bytes = opened.bytes();
  t.diagnostic(`first frame ${first} ms after navigation; over the wire ${bytes} bytes (a first visit and a reload)`);
  assert.ok(bytes <= BUDGET, `${bytes} bytes over the wire`);

  // Offline: no server, no network; the page still loads and plays.
  await opened.stopServer();
  await opened.setOffline(true);
  await page.reload();
  s = await waitForStatus('the menu offline', (s) => s.frames > 0 && s.scenes.includes('Menu'));
  s = await clearStage1(opened);
  assert.equal(s.clearStage, 1);
  // Cleared without a miss since the menu: its card comes in with the star.
  await waitForStatus('the first-try star', (s) => s.star === true && s.stars >= 1);

  // A new build deployed: the next visit installs it and drops the old copy.
  const cacheOf = () => readFileSync(path.join(folder, 'sw.js'), 'utf8').match(/'(pullshot-[0-9a-f]+)'/)[1];
  const old = cacheOf();
  const html = path.join(folder, 'index.html');
  writeFileSync(html, readFileSync(html, 'utf8').replace('</body>', '<!-- build 2 -->\n</body>'));
  execFileSync('cmake', [`-DWWW=${folder}`, '-DCOMPRESS=OFF', '-P', path.join(ROOT, 'tools/web/finish.cmake')]);
  const fresh = cacheOf();
  assert.notEqual(fresh, old);
  await opened.startServer();
  await opened.setOffline(false);
  // The browser looks for a new service worker at most once a minute; a
  // deploy made seconds after the first visit is checked at once, as
  // DevTools' "update on reload" does.
  await cdp.send('ServiceWorker.enable');
  await cdp.send('ServiceWorker.setForceUpdateOnPageLoad', {forceUpdateOnPageLoad: true});
  await page.reload();
  await waitForStatus('the menu online', (s) => s.frames > 0);
  await waitFor('the new build cached, the old one gone',
                (name) => caches.keys().then((k) => k.length === 1 && k[0] === name), fresh);
  await page.reload();
  await waitForStatus('the new build', (s) => s.frames > 0);
  assert.ok(await page.evaluate(() => document.body.innerHTML.includes('build 2')), 'the new build is served');

  assert.deepEqual(errors, []);
});

// PNG width and height from its header.
function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString(), 'PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

test('install manifest, icons and precompressed files as served', async (t) => {
  const server = await serve(BUILT);
  t.after(() => server.close());
  // The bytes as sent: node's own fetch would unpack them.
  const get = (file, encoding = 'identity') => new Promise((resolve, reject) => {
    http.get(new URL(file, server.url), {headers: {'Accept-Encoding': encoding}}, (r) => {
      const chunks = [];
      r.on('data', (c) => chunks.push(c));
      r.on('end', () => {
        assert.equal(r.statusCode, 200, file);
        resolve({r, body: Buffer.concat(chunks)});
      });
    }).on('error', reject);
  });

  const page = (await get('')).body.toString();
  for (const link of ['rel="manifest" href="manifest.webmanifest"', 'rel="apple-touch-icon" href="icons/apple-touch-icon.png"',
                      'rel="icon" href="icons/favicon.ico"']) {
    assert.ok(page.includes(link), `the page links ${link}`);
  }
  const {r, body} = await get('manifest.webmanifest');
  assert.equal(r.headers['content-type'], 'application/manifest+json');
  const manifest = JSON.parse(body);
  assert.equal(manifest.name, 'Pullshot');
  assert.equal(manifest.orientation, 'portrait');
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
  assert.equal(manifest.background_color, '#3b3355');
  const icons = [...manifest.icons, {src: 'icons/apple-touch-icon.png', sizes: '180x180', purpose: 'any'}];
  for (const icon of icons) {
    const [w, h] = icon.sizes.split('x').map(Number);
    assert.deepEqual(pngSize((await get(icon.src)).body), [w, h], icon.src);
  }
  for (const size of [192, 512]) {
    assert.ok(manifest.icons.some((i) => i.sizes === `${size}x${size}` && i.purpose === 'any'), `a ${size} px icon`);
  }
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'), 'a maskable icon');
  // The favicon: an .ico of PNGs at 16, 32 and 48 px.
  const ico = (await get('icons/favicon.ico')).body;
  assert.deepEqual([ico.readUInt16LE(2), ico.readUInt16LE(4)], [1, 3]);
  const sizes = [0, 1, 2].map((i) => {
    const entry = 6 + 16 * i;
    assert.deepEqual(pngSize(ico.subarray(ico.readUInt32LE(entry + 12))), [ico[entry], ico[entry]]);
    return ico[entry];
  });
  assert.deepEqual(sizes, [16, 32, 48]);

  // Each large file is sent compressed to a browser that accepts it, and
  // unpacks to the same bytes.
  const unpack = {br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync};
  for (const file of ['index.html', 'index.js', 'index.wasm', 'index.data', 'sw.js']) {
    const raw = readFileSync(path.join(BUILT, file));
    for (const [accept, encoding] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip']]) {
      const {r, body} = await get(file, accept);
      assert.equal(r.headers['content-encoding'], encoding, `${file} for ${accept}`);
      assert.ok(body.length < raw.length, `${file} is smaller as ${encoding}`);
      assert.ok(unpack[encoding](body).equals(raw), `${file} as ${encoding} unpacks to the file`);
    }
  }
});

test('sideways on a phone the page asks to be turned; a wide desktop window plays letterboxed', async (t) => {
  const server = await serve(BUILT);
  const {browser, close} = await launch();
  t.after(async () => {
    await close();
    await server.close();
  });
  const cases = [
    {name: 'phone upright', viewport: PHONE, hint: false, view: [390, 693]},
    {name: 'phone sideways', viewport: {...PHONE, width: 844, height: 390, isLandscape: true}, hint: true},
    {name: 'desktop window', viewport: {width: 1280, height: 720}, hint: false, view: [405, 720]},
  ];
  for (const c of cases) {
    const {page, cdp, errors, firstFrame} = await openPage(browser, c.viewport);
    await page.goto(server.url);
    await firstFrame();
    const hint = await boxOf(cdp, '#rotate');
    assert.equal(hint !== null, c.hint, `${c.name}: the rotate hint ${c.hint ? 'shown' : 'hidden'}`);
    if (hint) assert.deepEqual([hint.w, hint.h], [c.viewport.width, c.viewport.height], `${c.name}: the hint covers the page`);
    if (c.view) {
      const view = await boxOf(cdp, '#canvas');
      assert.deepEqual([view.w, view.h], c.view, `${c.name}: the 9:16 view, bars in the page's colour`);
    }
    assert.deepEqual(errors, [], c.name);
    await page.close();
  }
});
