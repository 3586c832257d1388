// The README's pictures of the phone page (docs/screenshots/web_*.png): the
// loading bar on a slow link, the menu, stage 1 under a pull and the rotate
// hint, each as a phone shows it (390 x 844 CSS pixels, touch). Taken from
// the built page (tools/web/build.sh first):
//   node tests/web/screenshots.js [OUT_FOLDER]
import path from 'node:path';
import {readFileSync} from 'node:fs';
import {ROOT, PHONE, launch, openPage, serve, tap, drag} from './harness.js';

const OUT = process.argv[2] ?? path.join(ROOT, 'docs/screenshots');
const BUILT = process.env.PULLSHOT_WEB_DIR ?? path.join(ROOT, 'build-web/www');
// One CSS pixel a picture pixel: the README shows them at about that size.
const VIEW = {...PHONE, deviceScaleFactor: 1};
const SLOW = {offline: false, latency: 150, downloadThroughput: 250_000, uploadThroughput: 50_000};  // bytes/s

const scene = (name) => JSON.parse(readFileSync(path.join(ROOT, 'scenes', `${name}.json`), 'utf8'));
function positionOf(objects, names) {
  let at = [0, 0], scale = [1, 1], list = objects;
  for (const name of names) {
    const o = list.find((c) => c.name === name);
    const p = o.position ?? [0, 0];
    at = [at[0] + scale[0] * p[0], at[1] + scale[1] * p[1]];
    scale = [scale[0] * (o.scale?.[0] ?? 1), scale[1] * (o.scale?.[1] ?? 1)];
    list = o.children ?? [];
  }
  return at;
}
const settle = (ms) => new Promise((r) => setTimeout(r, ms));
const shoot = (page, name) => page.screenshot({path: path.join(OUT, `web_${name}.png`)}).then(() => console.log(`web_${name}.png`));

const server = await serve(BUILT);
const {browser, close} = await launch();
try {
  // The loading bar: a first visit on a slow link, a third of the way in.
  {
    const {page, cdp} = await openPage(browser, VIEW);
    await cdp.send('Network.emulateNetworkConditions', SLOW);
    await page.goto(server.url, {waitUntil: 'domcontentloaded'});
    await page.waitForFunction(() => parseFloat(document.getElementById('fill').style.width) >= 33,
                               {polling: 100, timeout: 120000});
    await shoot(page, 'loading');
    await page.close();
  }
  const {page, cdp, firstFrame, waitForStatus} = await openPage(browser, VIEW);
  await page.goto(server.url);
  await firstFrame();
  await settle(1500);  // the menu's entrance
  await shoot(page, 'menu');

  const stage1 = scene('Stage1');
  await tap(cdp, positionOf(scene('Menu').objects, ['MenuSet', 'StageButton1']));
  await waitForStatus('stage 1', (s) => s.scenes[0] === 'Stage1' && s.status === 'standBy');
  await settle(500);
  const player = stage1.objects.find((o) => o.template === 'Player').position;
  await drag(cdp, player, stage1.shot.drag, async () => {
    await settle(300);
    await shoot(page, 'stage');
  });

  await page.setViewport({...VIEW, width: 844, height: 390, isLandscape: true});
  await settle(500);
  await shoot(page, 'rotate');
} finally {
  await close();
  await server.close();
}
