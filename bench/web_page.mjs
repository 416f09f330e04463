// Start-up and frame rate of the browser build in headless chromium (see bench/web).
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const opts = {};
for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].slice(2)] = process.argv[i + 1];
const require = createRequire(path.join(path.resolve(opts.modules), 'node_modules', '.keep'));
const puppeteer = require('puppeteer-core');
const [w, h] = opts.viewport.split('x').map(Number);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = spawn(path.join(root, 'scripts', 'web-serve'), ['--port', '0', '--dir', opts.app],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve) => server.stdout.on('data', (d) => {
  const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(d));
  if (m) resolve(m[0]);
}));

// The level script of tests/e2e draws a cart, starts the fight and drives, in real time here.
const script = 'data:text/plain;base64,' + Buffer.from(fs.readFileSync(
  path.join(root, 'tests', 'e2e', 'data', 'level_script.jsonl'), 'utf8')
  .replace('@DUMP@', '/tmp/mid.json')).toString('base64');

async function run(measureFight) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mossvale-bench-'));
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    userDataDir: profile, args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader'] });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: w, height: h, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await page.goto(measureFight ? `${url}?seed=7&script=${encodeURIComponent(script)}` : url);
    await page.waitForFunction('Module.firstFrameMs !== undefined', { timeout: 60000 });
    const first = await page.evaluate('Module.firstFrameMs');
    let fps = null;
    if (measureFight) {
      await page.waitForFunction('JSON.parse(Module.mossvaleAsk("state")).state === "play"',
        { timeout: 60000, polling: 200 });
      await sleep(2500);  // the carts are driving by now
      fps = await page.evaluate(() => new Promise((resolve) => {
        let n = 0;
        const t0 = performance.now();
        const step = () => (++n < 120 ? requestAnimationFrame(step) : resolve(n * 1000 / (performance.now() - t0)));
        requestAnimationFrame(step);
      }));
    }
    return { first, fps };
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

try {
const firsts = [];
for (let i = 0; i < Number(opts.runs); ++i) firsts.push((await run(false)).first);
console.log(`first frame after navigation (${w}x${h}, ${firsts.length} fresh profiles): ` +
  firsts.map((t) => `${t.toFixed(0)} ms`).join(', '));
const { fps } = await run(true);
console.log(`frames per second during a fight (${w}x${h}, SwiftShader): ${fps.toFixed(1)}`);
} finally {
  server.kill();
}
