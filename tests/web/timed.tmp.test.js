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
// clear overlay; the status then.
async function clearStage1({cdp, waitForStatus}) {
  const {drag: pull, at: releaseAt} = stage1.shot;
  const player = stage1.objects.find((o) => o.template === 'Player').position;
  await tap(cdp, positionOf(menu, ['MenuSet', 'StageButton1']));
  const s = await waitForStatus('stage 1', (s) => s.scenes[0] === 'Stage1' && s.status === 'standBy');
  await drag(cdp, player, pull, () =>
    waitForStatus('the release time', new Function('s', `return s.time - ${s.time} >= ${releaseAt};`)));
  return waitForStatus('the clear overlay', (s) => s.status === 'clearPlay' && s.scenes.includes('Clear'));
}

test('as on a phone: sound from the first tap, stage 1 by touch, kept over a reload, offline, updated', async (t) => {
  const T0 = Date.now(); const lap = (w) => console.log('LAP', w, Date.now() - T0);
  const folder = servedCopy(t);
  lap(1);
  const opened = await openServed(t, folder);
  lap(2);
  const {page, cdp, errors, waitFor, waitForStatus, firstFrame, nextEvent} = opened;
  lap(3);

  // Nothing runs in the page before the first tap: it would count as a gesture.
  const first = await firstFrame();
  lap(4);
  await nextEvent('an audio context', (e) => e.name === 'WebAudio.contextCreated');
  lap(5);
  assert.deepEqual(opened.audio(), ['suspended'], 'no sound before the player touches the page');
  lap(6);

  let s = await clearStage1(opened);
  lap(7);
  assert.deepEqual(opened.audio(), ['running'], 'the first tap started the sound');
  lap(8);
  assert.equal(s.clearStage, 1);
  lap(9);
  // The first tap asked for the whole screen and still opened stage 1.
  assert.equal(await page.evaluate(() => document.fullscreenElement === document.documentElement), true);
  lap(10);

  // Closed or reloaded at once, the page keeps the clear.
  await page.reload();
  lap(11);
  s = await waitForStatus('the menu after the reload', (s) => s.frames > 0 && s.scenes.includes('Menu'));
  lap(12);
  assert.equal(s.clearStage, 1, 'the clear survives a reload right after it');
  lap(13);

  // Installable, and kept for offline play once the first visit is over.
  await waitFor('the offline copy', () => navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller));
  lap(14);
  const {errors: manifestErrors} = await cdp.send('Page.getAppManifest');
  lap(15);
  assert.deepEqual(manifestErrors, []);
  lap(16);
  assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  lap(17);
  const bytes = opened.bytes();
  lap(18);
  t.diagnostic(`first frame ${first} ms after navigation; over the wire ${bytes} bytes (a first visit and a reload)`);
  lap(19);
  assert.ok(bytes <= BUDGET, `${bytes} bytes over the wire`);
  lap(20);

  // Offline: no server, no network; the page still loads and plays.
  await opened.stopServer();
  lap(21);
  await opened.setOffline(true);
  lap(22);
  await page.reload();
  lap(23);
  s = await waitForStatus('the menu offline', (s) => s.frames > 0 && s.scenes.includes('Menu'));
  lap(24);
  s = await clearStage1(opened);
  lap(25);
  assert.equal(s.clearStage, 1);
  lap(26);

  // A new build deployed: the next visit installs it and drops the old copy.
  const cacheOf = () => readFileSync(path.join(folder, 'sw.js'), 'utf8').match(/'(pullshot-[0-9a-f]+)'/)[1];
  lap(27);
  const old = cacheOf();
  lap(28);
  const html = path.join(folder, 'index.html');
  lap(29);
  writeFileSync(html, readFileSync(html, 'utf8').replace('</body>', '<!-- build 2 -->\n</body>'));
  lap(30);
  execFileSync('cmake', [`-DWWW=${folder}`, '-DCOMPRESS=OFF', '-P', path.join(ROOT, 'tools/web/finish.cmake')]);
  lap(31);
  const fresh = cacheOf();
  lap(32);
  assert.notEqual(fresh, old);
  lap(33);
  await opened.startServer();
  lap(34);
  await opened.setOffline(false);
  lap(35);
  await page.reload();
  lap(36);
  await waitForStatus('the menu online', (s) => s.frames > 0);
  lap(37);
  await waitFor('the new build cached, the old one gone',
                (name) => caches.keys().then((k) => k.length === 1 && k[0] === name), fresh);
  await page.reload();
  lap(38);
  await waitForStatus('the new build', (s) => s.frames > 0);
  lap(39);
  assert.ok(await page.evaluate(() => document.body.innerHTML.includes('build 2')), 'the new build is served');
  lap(40);

  assert.deepEqual(errors, []);
  lap(41);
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
