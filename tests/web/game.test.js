// The browser build played as on a phone: from the menu into stage 1, its
// reference shot with a finger, the clear overlay, and after a reload stage
// 2 open. Any page or console error fails it.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {ROOT, openServed, tap, drag} from './harness.js';

const BUDGET = 5_000_000;  // bytes a visitor downloads: page, script, wasm, data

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

test('stage 1 cleared with a finger, stage 2 open after a reload', async (t) => {
  const menu = scene('Menu').objects;
  const stage1 = scene('Stage1');
  const {drag: pull, at: releaseAt} = stage1.shot;
  const player = stage1.objects.find((o) => o.template === 'Player').position;

  const folder = process.env.PULLSHOT_WEB_DIR ?? path.join(ROOT, 'build-web/www');
  const {page, errors, waitFor, waitForStatus} = await openServed(t, folder);

  let s = await waitForStatus('the menu', (s) => s.frames > 0 && s.scenes.includes('Menu'));
  const firstFrame = await page.evaluate(() => window.pullshotFirstFrameMs);
  const bytes = await page.evaluate(() => performance.getEntriesByType('navigation')
    .concat(performance.getEntriesByType('resource')).reduce((n, e) => n + e.encodedBodySize, 0));
  t.diagnostic(`first frame ${Math.round(firstFrame)} ms after navigation; download ${bytes} bytes`);
  assert.ok(bytes < BUDGET, `the page downloads ${bytes} bytes`);
  assert.equal(s.clearStage, 0, 'a fresh browser has no progress');

  await tap(page, positionOf(menu, ['MenuSet', 'StageButton1']));
  s = await waitForStatus('stage 1', (s) => s.scenes[0] === 'Stage1' && s.status === 'standBy');
  const start = s.time;

  await drag(page, player, pull, () =>
    waitForStatus('the release time', new Function('s', `return s.time - ${start} >= ${releaseAt};`)));
  s = await waitForStatus('the clear overlay', (s) => s.status === 'clearPlay' && s.scenes.includes('Clear'));
  assert.equal(s.clearStage, 1);

  // Progress reaches IndexedDB before the page goes.
  await waitFor('the save copied', () => window.pullshotSaving === false);
  await page.reload();
  s = await waitForStatus('the menu after the reload', (s) => s.frames > 0 && s.scenes.includes('Menu'));
  assert.equal(s.clearStage, 1);
  await tap(page, positionOf(menu, ['MenuSet', 'StageButton2']));
  await waitForStatus('stage 2', (s) => s.scenes[0] === 'Stage2');

  assert.deepEqual(errors, []);
});
