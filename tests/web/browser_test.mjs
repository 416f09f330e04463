// The browser build in Debian's chromium (headless, SwiftShader): it starts, one level is played
// by touch (draw a cart, tap fight, drag to drive), the result is read from the page, the coins
// and wins survive a browser restart on the same profile, and a screenshot has the game's
// colours inside a letterboxed 9:16 frame. Then the same seed and script run headless in the
// page and on the desktop and must end the same way.
//
// node browser_test.mjs --app build/web/app --modules build/web-node --desktop BIN
//                       [--viewport 390x844] [--shots DIR] [--no-compare]
// Exit 77 (skipped) only when chromium cannot start.
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { decodePng } from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const opts = parseArgs(process.argv.slice(2));
const require = createRequire(path.join(path.resolve(opts.modules), 'node_modules', '.keep'));
const puppeteer = require('puppeteer-core');
const [viewW, viewH] = (opts.viewport || '390x844').split('x').map(Number);
const seed = 7;
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
// No autoplay exception: audio must start with the first tap, as on a phone.
const chromiumArgs = ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-dev-shm-usage'];

function parseArgs(argv) {
  const out = {};
  for (let i = 0; i < argv.length; ++i) {
    const key = argv[i].replace(/^--/, '');
    if (key.startsWith('no-')) out[key.slice(3)] = false;
    else out[key] = argv[++i];
  }
  return out;
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(path.join(root, 'scripts', 'web-serve'), ['--port', '0', '--dir', opts.app],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.on('data', (d) => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(d));
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error(`web-serve ended with ${code}`)));
  });
}

// A geolocation service on another origin, as a real one would be: it must allow the page.
function startGeoService() {
  return new Promise((resolve) => {
    const reply = JSON.stringify({ code: '0', data: { country: '中国', province: '浙江省',
      city: '杭州市', ip: '127.0.0.1', server_time: '2026-01-01 00:00:00' } });
    const server = http.createServer((req, res) => {
      res.writeHead(req.url === '/getIp' ? 200 : 404, { 'Content-Type': 'application/json',
        'Access-Control-Allow-Origin': '*' });
      res.end(req.url === '/getIp' ? reply : '{}');
    });
    server.listen(0, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}` }));
  });
}

class Skip extends Error {}

async function checkLayout(page) {
  const layout = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, dpr: devicePixelRatio };
  });
  check(Math.abs(layout.cssW * 16 - layout.cssH * 9) <= 16 &&
    Math.abs(layout.w - layout.cssW * layout.dpr) <= 1 && Math.abs(layout.h - layout.cssH * layout.dpr) <= 1,
  `the canvas is 9:16 at the device's pixel ratio (${JSON.stringify(layout)})`);
}

async function launch(profile) {
  try {
    return await puppeteer.launch({ executablePath: chromium, headless: true, args: chromiumArgs,
      userDataDir: profile, protocolTimeout: 120000 });
  } catch (e) {
    throw new Skip(`chromium cannot start (${chromium}): ${e.message.split('\n')[0]}`);
  }
}

async function openGame(browser, url, pixelRatio = 1) {
  const page = await browser.newPage();
  await page.setViewport({ width: viewW, height: viewH, deviceScaleFactor: pixelRatio,
    isMobile: true, hasTouch: true });
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  page.logs = [];
  page.on('console', (m) => {
    page.logs.push(m.text());
    if (m.type() === 'error') console.log(`console: ${m.text()}`);
  });
  await page.goto(url);
  await page.waitForFunction('Module.firstFrameMs !== undefined', { timeout: 60000 });
  return page;
}

const ask = (page, name, arg = '') => page.evaluate((n, a) => Module.mossvaleAsk(n, a), name, arg);
async function state(page) { return JSON.parse(await ask(page, 'state')); }

// Screen pixels of the game (bottom-left origin) to the page's CSS pixels.
async function toPage(page, px) {
  return page.evaluate((p) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.left + p.x * r.width / c.width, y: r.top + (c.height - p.y) * r.height / c.height };
  }, px);
}
async function worldToPage(page, x, y) {
  const p = JSON.parse(await ask(page, 'worldToScreen', `${x},${y}`));
  if (p.error) throw new Error(`worldToScreen: ${p.error}`);
  return toPage(page, p);
}
// A point given in pixels of the 540 × 960 reference screen.
async function referenceToPage(page, x, y) {
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height };
  });
  return toPage(page, { x: x * size.w / 540, y: y * size.h / 960 });
}

async function waitForState(page, wanted, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await state(page);
    if (wanted.includes(s.state)) return s;
    if (Date.now() > end) throw new Error(`still ${s.state} after ${ms} ms, wanted ${wanted}`);
    await sleep(200);
  }
}

// The closed stroke of tests/e2e/data/level_script.jsonl, in world units.
function cartStroke() {
  const points = [];
  for (let i = 0; i <= 12; ++i) points.push([-3.3 + i * (2.6 / 12), 0.8]);
  for (let i = 1; i <= 6; ++i) points.push([-0.7 - i * (1.3 / 6), 0.8 + i * 0.075]);
  for (let i = 1; i <= 6; ++i) points.push([-2.0 - i * (1.3 / 6), 1.25 - i * 0.075]);
  return points;
}

async function shoot(page, name) {
  const file = opts.shots ? path.join(opts.shots, `${name}-${viewW}x${viewH}.png`) : null;
  const png = await page.screenshot(file ? { path: file } : {});
  return decodePng(Buffer.from(png));
}

async function playLevel(page) {
  const start = await waitForState(page, ['draw'], 30000);
  check(start.state === 'draw', 'the game opens on the drawing screen');
  await shoot(page, 'drawing');

  const audio = () => page.evaluate(() => Object.values(AL.contexts).map((c) => c.audioCtx.state).join());
  const audioBefore = await audio();
  const stroke = cartStroke();
  const first = await worldToPage(page, ...stroke[0]);
  await page.touchscreen.touchStart(first.x, first.y);
  await sleep(300);
  const audioAfter = await audio();
  check(audioAfter === 'running', `audio runs after the first tap (${audioBefore} -> ${audioAfter})`);
  for (const [x, y] of stroke.slice(1)) {
    const p = await worldToPage(page, x, y);
    await page.touchscreen.touchMove(p.x, p.y);
    await sleep(50);  // a frame or more between samples, as a finger moves
  }
  await page.touchscreen.touchEnd();
  await sleep(1500);
  // The music is Ogg Vorbis, streamed: a source with several buffers queued, each holding sound
  // the page's libsndfile decoded (none at all if it could not read Ogg).
  const music = await page.evaluate(() => {
    for (const c of Object.values(AL.contexts)) {
      for (const s of Object.values(c.sources)) {
        const queued = s.bufQueue.filter((b) => b.audioBuf);
        if (queued.length < 2) continue;
        const buf = queued[0].audioBuf, data = buf.getChannelData(0);
        let peak = 0;
        for (let i = 0; i < data.length; ++i) peak = Math.max(peak, Math.abs(data[i]));
        return { buffers: queued.length, rate: buf.sampleRate, frames: buf.length, peak: +peak.toFixed(3) };
      }
    }
    return null;
  });
  check(music && music.rate === 44100 && music.peak > 0.01,
    `the music streams from Ogg Vorbis and is heard (${JSON.stringify(music)})`);
  const unstreamed = page.logs.filter((l) => l.includes('cannot stream') || l.includes('cannot decode'));
  check(unstreamed.length === 0, `every sound decodes ${unstreamed.join('; ')}`);
  const drawn = await state(page);
  const pieces = drawn.carts?.player?.pieces?.length ?? 0;
  check(pieces > 0, `the stroke became the player's cart (${pieces} pieces)`);

  const fight = JSON.parse(await ask(page, 'locate', 'Canvas/DrawLayer/FightBtn'));
  check(!fight.error, `the fight button is on screen ${fight.error || ''}`);
  const tap = await toPage(page, fight);
  await page.touchscreen.tap(tap.x, tap.y);
  await waitForState(page, ['play'], 10000);
  check(true, 'the fight started');

  await sleep(300);
  await shoot(page, 'fight');
  // Drive: a finger dragged across the lower screen and held.
  await sleep(700);
  const from = await referenceToPage(page, 108, 336);
  await page.touchscreen.touchStart(from.x, from.y);
  for (let x = 123; x <= 408; x += 15) {
    const p = await referenceToPage(page, x, 336);
    await page.touchscreen.touchMove(p.x, p.y);
    await sleep(50);
  }
  const fps = await page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const t0 = performance.now();
    const step = () => (++n < 120 ? requestAnimationFrame(step) : resolve(n * 1000 / (performance.now() - t0)));
    requestAnimationFrame(step);
  }));
  console.log(`fps during the fight: ${fps.toFixed(1)}`);
  await waitForState(page, ['win', 'gameover'], 90000);
  await page.touchscreen.touchEnd();
  await sleep(2500);  // the result screen shows and the record is saved
  return state(page);
}

// The win screen's triple-coins button: the page host's overlay counts down, then pays.
async function watchRewardedVideo(page, before) {
  const at = JSON.parse(await ask(page, 'locate', 'Canvas/WinLayer/RvButtons/TripleBtn'));
  check(!at.error, `the triple-coins button is on screen ${at.error || ''}`);
  if (at.error) return before;
  const tap = await toPage(page, at);
  await page.touchscreen.tap(tap.x, tap.y);
  await page.waitForSelector('#host-video .count', { timeout: 5000 });
  const count = await page.$eval('#host-video .count', (e) => e.textContent);
  check(/^[1-9]$/.test(count), `the rewarded video overlay counts down (${count})`);
  await page.waitForFunction('!window.mossvaleHost.videoShowing()', { timeout: 10000 });
  await sleep(1500);
  const after = await state(page);
  check(after.coins > before.coins, `watching it paid (coins ${before.coins} -> ${after.coins})`);
  return after;
}

async function persisted(page) {
  await page.waitForFunction('Module.mossvalePersistIdle()', { timeout: 20000 });
}

function colourCheck(img, what) {
  // Letterbox: the page's own background outside the 9:16 frame, when the window is not 9:16.
  const frameW = Math.min(img.width, Math.floor(img.height * 9 / 16));
  const side = Math.floor((img.width - frameW) / 2);
  const frameH = Math.floor(frameW * 16 / 9);
  const top = Math.floor((img.height - frameH) / 2);
  const buckets = new Map();
  let dark = 0, total = 0;
  for (let y = top + 2; y < top + frameH - 2; y += 3) {
    for (let x = side + 2; x < side + frameW - 2; x += 3) {
      const [r, g, b] = img.pixel(x, y);
      const key = (r >> 5) * 64 + (g >> 5) * 8 + (b >> 5);
      buckets.set(key, (buckets.get(key) || 0) + 1);
      if (r + g + b < 60) dark += 1;
      total += 1;
    }
  }
  const common = [...buckets.values()].filter((n) => n > total * 0.01).length;
  check(common >= 4, `${what}: ${common} colours cover at least 1 % of the frame each`);
  check(dark < total * 0.5, `${what}: not a dark frame (${(100 * dark / total).toFixed(1)} % dark)`);
  const band = top > 4 ? [Math.floor(img.width / 2), Math.floor(top / 2)]
    : side > 4 ? [Math.floor(side / 2), Math.floor(img.height / 2)] : null;
  if (band) {
    const [r, g, b] = img.pixel(...band);
    check(r === 0x10 && g === 0x14 && b === 0x18, `${what}: letterbox outside the 9:16 frame (${r},${g},${b})`);
  }
}

function levelScript(dumpAt) {
  const text = fs.readFileSync(path.join(root, 'tests', 'e2e', 'data', 'level_script.jsonl'), 'utf8');
  return text.replace('@DUMP@', dumpAt);
}

// The result of a level as both builds report it, and the carts' pieces to compare closely.
function result(dump) {
  const stored = JSON.parse(dump.stored);
  return { state: dump.state, coins: dump.coins, gamesPlayed: stored.gamesPlayed,
    gamesWin: stored.gamesWin, level: dump.level };
}

async function compareWithDesktop(browser, url) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mossvale-web-compare-'));
  const script = path.join(dir, 'level.jsonl');
  fs.writeFileSync(script, levelScript(path.join(dir, 'mid.json')));
  const desktop = spawnSync(opts.desktop, ['--headless', '--seed', String(seed), '--data-dir',
    path.join(dir, 'data'), '--script', script, '--dump-state', path.join(dir, 'end.json')],
  { encoding: 'utf8' });
  check(desktop.status === 0, `the desktop build played the script (exit ${desktop.status})`);
  const desktopEnd = JSON.parse(fs.readFileSync(path.join(dir, 'end.json'), 'utf8'));

  const data = 'data:text/plain;base64,' + Buffer.from(levelScript('/tmp/mid.json')).toString('base64');
  // A fresh context: stored data of its own, as the desktop's new data directory.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(`${url}?headless=1&seed=${seed}&script=${encodeURIComponent(data)}`);
  await page.waitForFunction('Module.exitCode !== undefined', { timeout: 180000 });
  const code = await page.evaluate('Module.exitCode');
  check(code === 0, `the page played the script headless (exit ${code})`);
  const webEnd = JSON.parse(await page.evaluate(() => Module.FS.readFile('/tmp/state.json', { encoding: 'utf8' })));
  const a = result(desktopEnd), b = result(webEnd);
  console.log(`desktop: ${JSON.stringify(a)}`);
  console.log(`browser: ${JSON.stringify(b)}`);
  check(JSON.stringify(a) === JSON.stringify(b), 'the same seed and script end the level the same way');
  const same = JSON.stringify(desktopEnd.carts) === JSON.stringify(webEnd.carts);
  console.log(`the carts' pieces at the end are ${same ? 'identical' : 'not identical'} in both`);
  await context.close();
  fs.rmSync(dir, { recursive: true, force: true });
}

async function main() {
  const { server, url } = await startServer();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mossvale-chromium-'));
  let geoServer = null;
  if (opts.shots) fs.mkdirSync(opts.shots, { recursive: true });
  try {
    const geo = await startGeoService();
    geoServer = geo.server;
    let browser = await launch(profile);
    let page = await openGame(browser, `${url}?seed=${seed}&geo=${encodeURIComponent(geo.url)}`);
    const firstFrame = await page.evaluate('Module.firstFrameMs');
    console.log(`first frame at ${firstFrame.toFixed(0)} ms after navigation`);
    await checkLayout(page);

    const end = await playLevel(page);
    check(page.logs.some((l) => l.includes('当前城市杭州市')),
      'the geolocation request went out through fetch and its reply was read');
    const endStored = JSON.parse(end.stored);
    console.log(`level ended: ${end.state}, coins ${end.coins}, wins ${endStored.gamesWin}`);
    check(endStored.gamesPlayed === 1, 'the record counts the level played');
    colourCheck(await shoot(page, end.state), `the ${end.state} screen`);
    const analytics = await page.evaluate(() => JSON.parse(localStorage.getItem('mossvale.analytics') || '[]'));
    check(analytics.some((l) => JSON.parse(l).call === 'gameFinished'),
      `the analytics lines are kept in local storage (${analytics.length} lines)`);
    const paid = end.state === 'win' ? await watchRewardedVideo(page, end) : end;
    const paidStored = JSON.parse(paid.stored);
    await persisted(page);
    await browser.close();

    // A new browser on the same profile: the stored record is back.
    browser = await launch(profile);
    // A HiDPI phone this time: the canvas's pixels follow the device's.
    page = await openGame(browser, `${url}?seed=${seed}`, 2);
    await checkLayout(page);
    const again = await state(page);
    const againStored = JSON.parse(again.stored);
    check(againStored.Coins === paidStored.Coins && againStored.gamesWin === paidStored.gamesWin &&
      againStored.gamesPlayed === paidStored.gamesPlayed,
    `coins ${againStored.Coins} and wins ${againStored.gamesWin} persisted (were ${paidStored.Coins}, ${paidStored.gamesWin})`);

    if (opts.compare !== false) await compareWithDesktop(browser, url);
    await browser.close();
  } finally {
    server.kill();
    geoServer?.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  if (e instanceof Skip) {
    console.log(`SKIP: ${e.message}`);
    process.exit(77);
  }
  console.log(`FAIL ${e.stack || e}`);
  process.exit(1);
});
