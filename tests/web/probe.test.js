// The web toolchain probe (tools/web/probe) in Chromium as on a phone:
// the page fills the screen, the Box2D ball falls and rests, a touch drag
// arrives in world units, the tap starts the sound, the save folder
// survives a reload, and nothing reports an error.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {ROOT, PHONE, openServed, drag} from './harness.js';

const near = (actual, expected, what) =>
  assert.ok(Math.abs(actual[0] - expected[0]) < 0.05 && Math.abs(actual[1] - expected[1]) < 0.05,
            `${what}: ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);

test('probe page in a phone-sized Chromium', async (t) => {
  const {page, errors, waitFor, waitForStatus} = await openServed(t, path.join(ROOT, 'build-web-probe/www'));

  let s = await waitForStatus('the first frame', (s) => s.frames > 0);
  t.diagnostic(`first frame ${Math.round(await page.evaluate(() => window.pullshotFirstFrameMs))} ms ` +
               `after navigation, renderer ${s.renderer}`);
  assert.equal(s.problems, '');
  assert.equal(s.launches, 1);
  // The canvas is the whole screen, drawn at the screen's own resolution.
  assert.deepEqual(s.window, [PHONE.width, PHONE.height]);
  assert.deepEqual(s.output, [PHONE.width * PHONE.deviceScaleFactor, PHONE.height * PHONE.deviceScaleFactor]);

  // Falls from y 5 and comes to rest on the floor, whose top is at -6.
  s = await waitForStatus('the ball at rest', (s) => !s.ballAwake);
  assert.ok(Math.abs(s.ball[1] - -5.5) < 0.02, `ball rests at ${s.ball}`);

  await drag(page, [1, 2], [-0.5, -1.8]);
  s = await waitForStatus('the drag', (s) => s.presses === 1 && s.release[1] < 0.5);
  assert.ok(s.fingers >= 1, 'the touch arrived as a touch');
  near(s.press, [1, 2], 'press');
  near(s.release, [0.5, 0.2], 'release');
  assert.equal(s.sounds, 1);
  // The tap is the gesture that lets the page's audio start.
  await waitFor('running audio', () => globalThis.Module?.SDL2?.audioContext?.state === 'running');
  // The drag moved nothing but the finger.
  assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);

  // The counter was copied to IndexedDB; a reload reads it back.
  await waitFor('the save copied', () => window.pullshotSaving === false);
  await page.reload();
  s = await waitForStatus('the reloaded page', (s) => s.frames > 0);
  assert.equal(s.launches, 2);

  assert.deepEqual(errors, []);
});
