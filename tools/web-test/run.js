// The browser test (scripts/web-test): Debian's chromium, headless, as a landscape phone
// (2400x1080 at density 3, touch). It opens the game, taps Play and drags the stick and the look
// area with real touch events, opens the pause panel, sends the page to the background, loses
// the WebGL context, and saves a screenshot of each stage; it compiles every shader in WebGL 2;
// then it plays a playthrough inside the page and prints its summary line.
//
// usage: node run.js BUILD_DIR OUT_DIR [SHADERS_JSON]   (GLOAM_WEB_QUICK=1: the playthrough only)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {chromium} = require('playwright-core');
const {serve} = require('./serve.js');

const [buildDir, outDir, shadersFile] = process.argv.slice(2);
const quick = process.env.GLOAM_WEB_QUICK === '1';
const results = [];
function report(what, ok, detail) {
  results.push({what, ok});
  console.log(`web-test: ${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
}

// RGBA of an 8-bit PNG (what the browser's screenshots are), for comparing two pictures.
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), name = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (name === 'IHDR') width = data.readUInt32BE(0), height = data.readUInt32BE(4), type = data[9];
    if (name === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? line[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
      let p = 0;
      if (f === 1) p = a;
      else if (f === 2) p = b;
      else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) {
        const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + p) & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 4; ++k) out[(y * width + x) * 4 + k] = k < bpp ? line[x * bpp + k] : 255;
    prev = line;
  }
  return {width, height, px: out};
}

function differingShare(a, b) {
  const pa = decodePng(a), pb = decodePng(b);
  if (pa.width !== pb.width || pa.height !== pb.height) return 1;
  let differ = 0;
  for (let i = 0; i < pa.px.length; i += 4)
    if (Math.abs(pa.px[i] - pb.px[i]) > 3 || Math.abs(pa.px[i + 1] - pb.px[i + 1]) > 3 ||
        Math.abs(pa.px[i + 2] - pb.px[i + 2]) > 3) ++differ;
  return differ / (pa.width * pa.height);
}

async function main() {
  fs.mkdirSync(outDir, {recursive: true});
  const {server, url} = await serve(buildDir, 0);
  if (!quick) await phone(url);
  if (!quick) await speed(url);
  await playthrough(url);
  server.close();
  const failed = results.filter((r) => !r.ok).length;
  console.log(`web-test: ${results.length - failed} of ${results.length} checks passed`);
  process.exit(failed ? 1 : 0);
}

async function phone(url) {
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run', '--autoplay-policy=user-gesture-required'],
  });
  const phone = {viewport: {width: 800, height: 360}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const lines = [];
  const waiters = [];
  page.on('console', (m) => {
    const t = m.text();
    lines.push(t);
    for (const w of waiters) if (!w.done && w.re.test(t)) w.done = true, w.resolve(t);
  });
  page.on('pageerror', (e) => console.log('web-test: page error: ' + e.message));
  const waitLine = (re, ms) => {
    const seen = lines.find((t) => re.test(t));
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = {re, resolve, done: false};
      waiters.push(w);
      setTimeout(() => w.done || reject(new Error('no console line ' + re + ' within ' + ms + ' ms')), ms);
    });
  };
  const call = (fn, ...args) => page.evaluate(([fn, args]) =>
    Module.ccall(fn, 'string', args.map(() => 'string'), args), [fn, args]);
  const waitFor = async (test, ms, what) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (await test()) return true;
      await page.waitForTimeout(100);
    }
    throw new Error('timed out waiting for ' + what);
  };
  // The level draws a few frames a second on software WebGL: a check waits for its state.
  const until = async (test, ms) => {
    try {
      return await waitFor(test, ms, '');
    } catch (e) {
      return false;
    }
  };
  const paused = async () => (await call('gloam_read', '/PauseMenu', 'SettingsMenu.paused')).includes('true');
  const shot = async (name) => {
    const file = path.join(outDir, name + '.png');
    const buf = await page.screenshot({path: file});
    return buf;
  };
  // Touch positions in CSS pixels from where the game lays the control out.
  const where = async (objectPath) => {
    const answer = await call('gloam_locate', objectPath);
    if (!answer) throw new Error('no control ' + objectPath + ' on the screen');
    const [x, y, h] = answer.split(' ').map(Number);
    const ratio = await page.evaluate(() => Module.canvas.width / Module.canvas.clientWidth);
    return {x: x / ratio, y: (h - y) / ratio};
  };
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  const drag = async (from, dx, dy, steps) => {
    await touch('touchStart', [{x: from.x, y: from.y, id: 1}]);
    for (let i = 1; i <= steps; ++i) {
      await touch('touchMove', [{x: from.x + (dx * i) / steps, y: from.y + (dy * i) / steps, id: 1}]);
      await page.waitForTimeout(30);
    }
    await touch('touchEnd', []);
  };

  const opened = Date.now();
  await page.goto(url);
  const first = await waitLine(/^gloam: first frame/, 120000);
  report('menu', true, `${first.replace('gloam: ', '')}; ${Date.now() - opened} ms measured by the driver`);
  await page.waitForTimeout(500);
  // Sound may start only after a gesture: the first touch (Continue on a first run, else Play).
  const audioBefore = await page.evaluate(() =>
    typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none');
  // A new install's first run: the brightness calibration over the menu, until Continue.
  if ((await call('gloam_read', '/Calibration/Panel', 'active')).includes('true')) {
    await shot('0-calibration');
    const go = await where('/Calibration/Panel/Continue');
    await page.touchscreen.tap(go.x, go.y);
    await waitFor(async () => !(await call('gloam_read', '/Calibration/Panel', 'active')).includes('true'), 30000,
                  'the calibration to close');
    await page.waitForTimeout(500);
  }
  await shot('1-menu');

  const play = await where('/Menu/Buttons/Play');
  await page.touchscreen.tap(play.x, play.y);
  await waitFor(async () => (await call('gloam_scene')) === 'GameScene', 30000, 'GameScene');
  await page.waitForTimeout(300);
  await shot('2-loading');
  const audioAfter = await page.evaluate(() =>
    typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none');
  report('sound starts at the first touch', audioAfter === 'running', `${audioBefore} before, ${audioAfter} after`);

  await waitFor(async () => (await call('gloam_scene')) === '1_MainGame', 240000, 'the level');
  report('the level after a tap on Play', true);
  await waitFor(async () => !(await call('gloam_read', '/Fade/Black', 'activeSelf')).includes('true'), 120000,
                'the fade');
  const before = (await call('gloam_read', '/Player', 'position')) || '';
  const stick = await where('/HUD/Stick');
  await drag(stick, 0, -45, 20);
  const look = await where('/HUD/LookArea');
  await drag(look, 120, 0, 20);
  const after = (await call('gloam_read', '/Player', 'position')) || '';
  report('the stick walks the player', before !== after, `${before} -> ${after}`);
  await shot('3-level');

  // Background: the page hidden and shown again, as a phone switching apps does to it.
  const other = await context.newPage();
  await other.bringToFront();
  const hidden = await page.evaluate(() => document.visibilityState);
  if (hidden !== 'hidden') {
    // A headless browser may keep every tab visible: the page hears the same event then.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
      Object.defineProperty(document, 'hidden', {value: true, configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }
  await page.waitForTimeout(300);
  await page.bringToFront();
  await other.close();
  if (hidden !== 'hidden') {
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {value: 'visible', configurable: true});
      Object.defineProperty(document, 'hidden', {value: false, configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }
  report('background opens the pause panel', await until(paused, 20000), `visibility went ${hidden}`);
  await page.waitForTimeout(500);
  const beforeLoss = await shot('4-pause-after-background');

  // Context loss while paused (the picture stands still): made again, drawn the same.
  await page.evaluate(() => {
    const gl = Module.canvas.getContext('webgl2');
    const lose = gl.getExtension('WEBGL_lose_context');
    lose.loseContext();
    setTimeout(() => lose.restoreContext(), 300);
  });
  await waitLine(/everything made again/, 30000);
  await page.waitForTimeout(500);
  const afterLoss = await shot('5-after-context-loss');
  const share = differingShare(beforeLoss, afterLoss);
  report('the picture after a context loss', share < 0.001, `${(share * 100).toFixed(3)} % of pixels differ`);

  // Back in the page (Escape, as the desktop's and Android's back arrive): closes the panel.
  await page.keyboard.press('Escape');
  report('back closes the pause panel', await until(async () => !(await paused()), 20000));
  const pauseAt = await where('/PauseHUD/PauseButton');
  await page.touchscreen.tap(pauseAt.x, pauseAt.y);
  report('the pause button', await until(paused, 20000), `tapped at ${pauseAt.x.toFixed(0)},${pauseAt.y.toFixed(0)} CSS px`);
  await page.waitForTimeout(500);
  await shot('6-pause-panel');

  // Every shader the device can compile, compiled by the page's WebGL 2.
  if (shadersFile) {
    const shaders = JSON.parse(fs.readFileSync(shadersFile, 'utf8'));
    const failures = await page.evaluate((shaders) => {
      const gl = document.createElement('canvas').getContext('webgl2');
      const bad = [];
      for (const s of shaders) {
        const sh = gl.createShader(s.stage === 'vertex' ? gl.VERTEX_SHADER : gl.FRAGMENT_SHADER);
        gl.shaderSource(sh, s.text);
        gl.compileShader(sh);
        if (!gl.getShaderParameter(sh, gl.COMPILE_STATUS)) bad.push(s.name + ': ' + gl.getShaderInfoLog(sh));
      }
      return bad;
    }, shaders);
    report(`${shaders.length} shaders compile in WebGL 2`, failures.length === 0, failures.join('; '));
  }

  // The flashlight, picked up and switched on by a short playthrough in its own page.
  const lit = await context.newPage();
  const litLines = [];
  lit.on('console', (m) => litLines.push(m.text()));
  await lit.goto(url + '?play=content/playthroughs/web_flashlight.yaml');
  // The page shows the run's last frame when it ends: the beam, a few seconds after the switch.
  const litEnd = Date.now() + 300000;
  const ended = () => litLines.find((t) => /^gloam: play .* (passed|FAILED):/.test(t));
  while (Date.now() < litEnd && !ended()) await lit.waitForTimeout(200);
  await lit.waitForTimeout(1500);
  await lit.screenshot({path: path.join(outDir, '7-level-flashlight.png')});
  report('the flashlight on', / passed: /.test(ended() || ''), ended() || 'no summary line');
  await lit.close();

  await browser.close();
}

// The level's frame rate in a 1280x720 page (density 1), as the window run reports it.
async function speed(url) {
  const browser = await chromium.launch({executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking']});
  const page = await browser.newPage({viewport: {width: 1280, height: 720}});
  let line = null;
  page.on('console', (m) => { if (/fps average/.test(m.text())) line = m.text(); });
  await page.goto(url + '?scene=1_MainGame&frames=600');
  const end = Date.now() + 600000;
  while (!line && Date.now() < end) await page.waitForTimeout(500);
  await browser.close();
  console.log('web-test: page level at 1280x720: ' + (line || '(none)'));
  report('the level runs in the page', line !== null);
}

async function playthrough(url) {
  // The death playthrough inside a page of its own (a desktop browser: the script's screen).
  const browser2 = await chromium.launch({executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking']});
  const desk = await browser2.newPage({viewport: {width: 1280, height: 720}});
  const deskLines = [];
  let summary = null;
  desk.on('console', (m) => {
    const t = m.text();
    deskLines.push(t);
    if (/^gloam: play .* (passed|FAILED):/.test(t)) summary = t;
  });
  await desk.goto(url + '?play=content/playthroughs/death.yaml');
  const end = Date.now() + 900000;
  while (!summary && Date.now() < end) await desk.waitForTimeout(500);
  await browser2.close();
  console.log('web-test: page summary: ' + (summary || '(none)'));
  fs.writeFileSync(path.join(outDir, 'death-page.txt'), deskLines.join('\n') + '\n');
  report('death.yaml in the page', summary !== null && / passed: /.test(summary));
}

main().catch((e) => {
  console.log('web-test: FAIL ' + e.message);
  process.exit(1);
});
