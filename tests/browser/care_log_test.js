// The care log in the system's Chromium against the real server program: a nurse's way
// through the form to the report and the journal, the language variants, the error page,
// the checks before sending, and a screenshot of every page in every language; then, on a
// second server with sign-in on, a signed-in nurse's way from recording to a correction and
// out again.
//
//   node care_log_test.js --server <Qvo-3a.exe> --site <site folder> --screenshots <folder>
//   node care_log_test.js --base http://127.0.0.1:8080 [--signin-base http://127.0.0.1:8081]
//     (servers already running; the second with SIGNIN=1 and the account greta, password
//     password123, nurse NF1; without it the signed-in walk is skipped)
//
// Each server runs on a copy of the site in a temporary folder, on a loopback port that is
// not 80, with HTTP replies switched on (browsers take bare replies only on port 80). The
// account of the signed-in walk is made by pelmora-admin, which lies beside the server
// program (--admin names another).
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const LANGUAGES = [
  { folder: 'en-US', html: 'en', home: 'Care Log', record: 'Record a care transaction',
    missing: 'Unable to locate the requested page.' },
  { folder: 'de-DE', html: 'de', home: 'Pflegeprotokoll', record: 'Pflegeleistung erfassen',
    missing: 'Nicht imstande, die erbetene Seite zu errichten.' },
  { folder: 'fr-FR', html: 'fr', home: 'Journal de soins', record: 'Saisir un soin',
    missing: 'Incapable de plac la page demandée.' },
  { folder: 'it-IT', html: 'it', home: 'Diario assistenziale', record: 'Registrare una prestazione',
    missing: 'Incapace posizionare la pagina chiesta.' },
  { folder: 'es-ES', html: 'es', home: 'Registro de cuidados', record: 'Registrar un cuidado',
    missing: 'Incapaz establecer la página solicitada.' },
];
const PAGES = ['index.htm', 'trans.htm', 'report.asp', 'codes.htm', 'journal.htm', 'admin.htm',
               'signin.htm', 'accounts.htm', 'audit.htm', 'day.htm', 'facility.htm',
               'help/index.htm', 'help/er0010.htm', 'updates/index.htm'];
const SCREENS = [{ width: 1280, height: 800 }, { width: 768, height: 1024 }];
const PHONE = { width: 390, height: 844 };

// The account the signed-in walk uses, and what each language's pages say on the way.
const ACCOUNT = { name: 'greta', password: 'password123', nurse: 'NF1' };
const SIGNED_WALKS = [
  { language: 'en-US', signIn: 'Sign in', signOut: 'Sign out', signedInAs: 'Signed in as',
    recorded: 'Recorded in the care journal.', correct: 'Correct this entry',
    correctTitle: 'Correct a care transaction', reasonMissing: 'Give the reason for the correction.',
    corrects: 'This entry corrects ', corrected: 'Corrected', reason: 'Reason',
    correctsLabel: 'Corrects', signedBy: 'Signed by', workstation: 'Workstation' },
  { language: 'de-DE', signIn: 'Anmelden', signOut: 'Abmelden', signedInAs: 'Angemeldet als',
    recorded: 'Im Journal eingetragen.', correct: 'Diesen Eintrag korrigieren',
    correctTitle: 'Pflegeleistung korrigieren', reasonMissing: 'Geben Sie den Grund der Korrektur an.',
    corrects: 'Dieser Eintrag korrigiert ', corrected: 'Korrigiert', reason: 'Grund',
    correctsLabel: 'Korrektur von', signedBy: 'Signiert von', workstation: 'Arbeitsplatz' },
];

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i > 0 ? process.argv[i + 1] : fallback;
}

function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    const found = childProcess.spawnSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' });
    if (found.status === 0) return found.stdout.trim();
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium)');
}

function portIsFree(port) {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.once('error', () => resolve(false));
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(true)));
  });
}

// The server takes ports up to 32767, and the C++ tests draw theirs from 10000 up; this
// range lies below theirs, so tests running side by side never meet on one port. Chromium
// refuses to open some ports of other protocols (ERR_UNSAFE_PORT); those in the range are
// never drawn.
const kUnsafePorts = new Set([5060, 5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6679, 6697]);
async function freePort() {
  for (let attempt = 0; attempt < 50; attempt++) {
    const port = 5000 + Math.floor(Math.random() * 5000);
    if (kUnsafePorts.has(port)) continue;
    if (await portIsFree(port)) return port;
  }
  throw new Error('no free loopback port between 5000 and 9999');
}

// Whether the process `pid` holds the listener on the loopback port `port` (another
// program's listener there would answer connections too).
function listensOn(pid, port) {
  const listeners = new Set();
  for (const table of ['/proc/net/tcp', '/proc/net/tcp6']) {
    let text = '';
    try { text = fs.readFileSync(table, 'latin1'); } catch { continue; }
    for (const line of text.split('\n').slice(1)) {
      const f = line.trim().split(/\s+/);
      if (f.length > 9 && f[3] === '0A' && parseInt(f[1].split(':').pop(), 16) === port)
        listeners.add(f[9]);
    }
  }
  let fds = [];
  try { fds = fs.readdirSync(`/proc/${pid}/fd`); } catch { return false; }
  return fds.some((fd) => {
    try {
      const m = /^socket:\[(\d+)\]$/.exec(fs.readlinkSync(`/proc/${pid}/fd/${fd}`));
      return m !== null && listeners.has(m[1]);
    } catch { return false; }
  });
}

function connects(port) {
  return new Promise((resolve) => {
    const s = net.connect(port, '127.0.0.1');
    s.once('connect', () => { s.destroy(); resolve(true); });
    s.once('error', () => resolve(false));
  });
}

// A copy of the shipped site with the server in its bin/, so the server serves the copy and
// the work tree stays as it is. With signIn, sign-in is on and the walk's account is made
// with pelmora-admin in the install folder before the server starts; with tls, the port
// speaks TLS on a certificate pelmora-admin makes there (tls self-signed).
async function startServer(serverPath, siteDir, signIn = false, tls = false) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pelmora-browser-'));
  const skip = new Set(['bin', 'Config.qvo', 'CareLog.db', 'QVO-Log.txt', 'LoadLog.txt']);
  fs.cpSync(siteDir, folder, {
    recursive: true,
    filter: (src) => path.dirname(src) !== siteDir || !skip.has(path.basename(src)),
  });
  fs.mkdirSync(path.join(folder, 'bin'));
  fs.copyFileSync(serverPath, path.join(folder, 'bin', 'Qvo-3a.exe'));
  fs.chmodSync(path.join(folder, 'bin', 'Qvo-3a.exe'), 0o755);
  // The windows' library beside it, as installed: without a display it stays unloaded.
  fs.copyFileSync(path.join(path.dirname(serverPath), 'pelmora-windows.so'),
                  path.join(folder, 'bin', 'pelmora-windows.so'));
  let config = fs.readFileSync(path.join(siteDir, 'Config.qvo.template'), 'latin1')
    .replace(/^HTTPHEADERS=.*\r?\n/m, '')
    .replace(/^SIGNIN=.*\r?\n/m, '');
  config += 'HTTPHEADERS=1\r\n' + (signIn ? 'SIGNIN=1' : 'SIGNIN=0') + '\r\n';
  if (tls) config += 'TLSCERT=pelmora-cert.pem\r\nTLSKEY=pelmora-key.pem\r\n';
  const writeConfig = (port) => fs.writeFileSync(path.join(folder, 'Config.qvo'),
    config.replace(/^SERVERPORT=.*$/m, 'SERVERPORT=' + port + '\r'), 'latin1');
  let port = await freePort();
  writeConfig(port); // pelmora-admin finds the install folder by it
  if (signIn || tls) {
    try {
      if (signIn) addAccount(folder, adminProgram(serverPath));
      if (tls) makeCertificate(folder, adminProgram(serverPath));
    } catch (e) {
      fs.rmSync(folder, { recursive: true, force: true });
      throw e;
    }
  }
  const started = { folder };
  servers.push(started); // so that the end of the tests stops it and removes the folder
  // A port found free may be taken by another test before the server listens on it: the
  // server then says so on standard error and goes on without listening, and is started
  // again on another port.
  for (let start = 0; ; start++) {
    if (start > 0) writeConfig((port = await freePort()));
    const server = childProcess.spawn(path.join(folder, 'bin', 'Qvo-3a.exe'), [], {
      cwd: folder,
      env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
      stdio: ['ignore', 'inherit', 'pipe'],
    });
    let told = '';
    server.stderr.on('data', (chunk) => {
      process.stderr.write(chunk);
      told += chunk.toString('latin1');
    });
    // The self-signed certificate names localhost, not loopback's address.
    Object.assign(started, { port, server, base: tls ? `https://localhost:${port}` : `http://127.0.0.1:${port}` });
    const inUse = `Another internet server or proxy is already using port ${port}.`;
    let taken = false;
    for (let i = 0; !(listensOn(server.pid, port) && (await connects(port))); i++) {
      if (told.includes(inUse) && start < 4) {
        taken = true;
        break;
      }
      if (server.exitCode !== null || i === 200) throw new Error(`the server did not listen on port ${port}`);
      await new Promise((r) => setTimeout(r, 100));
    }
    if (!taken) break;
    server.kill('SIGKILL');
    await new Promise((r) => (server.exitCode !== null || server.signalCode !== null ? r() : server.once('exit', r)));
  }
  return started;
}

// pelmora-admin lies beside the server in an install folder's bin/; in a build folder it
// lies in admin/ beside the server's folder.
function adminProgram(serverPath) {
  if (option('admin')) return path.resolve(option('admin'));
  const near = [path.join(path.dirname(serverPath), 'pelmora-admin'),
                path.join(path.dirname(serverPath), '..', 'admin', 'pelmora-admin')];
  const found = near.find((p) => fs.existsSync(p));
  if (!found) throw new Error('no pelmora-admin at ' + near.join(' or ') + ' (--admin names it)');
  return found;
}

// The account is made the way an administrator makes one: the password on standard input,
// so it stands in no command line.
function addAccount(folder, adminPath) {
  fs.copyFileSync(adminPath, path.join(folder, 'bin', 'pelmora-admin'));
  fs.chmodSync(path.join(folder, 'bin', 'pelmora-admin'), 0o755);
  const made = childProcess.spawnSync(path.join(folder, 'bin', 'pelmora-admin'),
    ['account', 'add', ACCOUNT.name, '--role', 'nurse', '--nurse', ACCOUNT.nurse],
    { cwd: folder, input: ACCOUNT.password + '\n', encoding: 'utf8',
      env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
  if (made.status !== 0)
    throw new Error(`pelmora-admin account add ended with ${made.status}: ${made.stderr}`);
}

// The certificate as a first try makes it, with the same program.
function makeCertificate(folder, adminPath) {
  const admin = path.join(folder, 'bin', 'pelmora-admin');
  if (!fs.existsSync(admin)) {
    fs.copyFileSync(adminPath, admin);
    fs.chmodSync(admin, 0o755);
  }
  const made = childProcess.spawnSync(admin, ['tls', 'self-signed'], { cwd: folder, encoding: 'utf8' });
  if (made.status !== 0)
    throw new Error(`pelmora-admin tls self-signed ended with ${made.status}: ${made.stderr}`);
}

// What Chromium's --ignore-certificate-errors-spki-list takes: the base64 SHA-256 of the
// certificate's public key, so that the browser trusts this one certificate and no other.
function spkiHash(certificateFile) {
  const certificate = new crypto.X509Certificate(fs.readFileSync(certificateFile));
  const spki = certificate.publicKey.export({ type: 'spki', format: 'der' });
  return crypto.createHash('sha256').update(spki).digest('base64');
}

const servers = [];
let site, signedSite, browser;

// The server with sign-in on is started by the first walk that needs it, so that the walks
// without sign-in run whatever becomes of it.
function signedServer() {
  if (!signedSite)
    signedSite = startServer(path.resolve(option('server')), path.resolve(option('site')), true);
  return signedSite;
}
// The query of the transaction the first test recorded: its report, shown again, says it is
// already in the journal, so the screenshots show a whole report without recording more.
let reportQuery = '?By=JD1';
const screenshots = path.resolve(option('screenshots', path.join(__dirname, '../../build/screenshots')));

test.before(async () => {
  if (option('base')) {
    site = { base: option('base') };
    signedSite = Promise.resolve(option('signin-base') ? { base: option('signin-base') } : null);
  } else {
    site = await startServer(path.resolve(option('server')), path.resolve(option('site')));
  }
  browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--no-first-run', '--disable-sync'],
  });
  fs.mkdirSync(screenshots, { recursive: true });
});

test.after(async () => {
  if (browser) await browser.close();
  for (const started of servers) {
    if (started.server.exitCode === null) {
      started.server.kill('SIGTERM');
      await new Promise((r) => (started.server.exitCode !== null ? r() : started.server.once('exit', r)));
    }
    fs.rmSync(started.folder, { recursive: true, force: true });
  }
});

// A page of the browser with the language a browser of that country sends; every script
// error fails the test.
async function openPage(language, viewport = SCREENS[0]) {
  const context = await browser.newContext({
    viewport, locale: language, extraHTTPHeaders: { 'Accept-Language': language + ',en;q=0.5' },
  });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  return page;
}

async function closePage(page) {
  assert.deepEqual(page.errors, [], 'script errors on ' + page.url());
  await page.context().close();
}

// The cells of the CSV record that begins at `at`; quoted cells may hold line ends.
function csvRecord(text, at) {
  const cells = [];
  let cell = '', quoted = false;
  for (let i = at; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c !== '"') cell += c;
      else if (text[i + 1] === '"') { cell += '"'; i++; } else quoted = false;
    } else if (c === '"') {
      quoted = true;
    } else if (c === ',') {
      cells.push(cell);
      cell = '';
    } else if (c === '\r' && text[i + 1] === '\n') {
      break;
    } else {
      cell += c;
    }
  }
  cells.push(cell);
  return cells;
}

function localTime(d) {
  const two = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}T${two(d.getHours())}:${two(d.getMinutes())}`;
}

function isoToday() {
  return localTime(new Date()).slice(0, 10);
}

// Entries as the form sends them without sign-in, each with a comment of ordinary words as
// long as the journal shows one, so that a page of the journal has entries that fill it.
async function recordEntries(page, count, forCodes) {
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  const time = `${now.getFullYear() - 1900}/${two(now.getMonth() + 1)}/${two(now.getDate())} ${two(now.getHours())}:${two(now.getMinutes())}`;
  for (let i = 0; i < count; i++) {
    const query = new URLSearchParams({
      Time: time, By: 'JD1 RH1', For: forCodes, Svc: 'Signl OzLiquid Comment NursingMin',
      cmt: `Asked about the physiotherapist's appointment and wanted her daughter told ${i}`,
      ozl: '8', nm: '15', tid: crypto.randomBytes(16).toString('hex'),
    });
    const reply = await page.request.get(site.base + '/report.asp?' + query);
    assert.equal(reply.status(), 200);
  }
}

test('a nurse records a transaction from the home page and reads the report', async () => {
  const page = await openPage('en-US');
  await page.goto(site.base + '/');
  await page.getByRole('link', { name: 'Record a care transaction' }).click();
  await page.getByLabel('Ola Brandt').check();
  await page.getByLabel('Mr. H. Lomax').check();
  await page.getByLabel('Resident called for help').check();
  await page.locator('#f-ozl').fill('8');
  assert.equal(await page.getByRole('checkbox', { name: 'Liquid', exact: true }).isChecked(), true,
               'typing an amount ticks its service');
  const comment = 'Asked for the window to be opened ' + Date.now();
  await page.locator('#f-cmt').fill(comment);
  await page.locator('#when').fill('2026-03-05T09:15');
  const tid = await page.locator('input[name=tid]').inputValue();
  assert.match(tid, /^[0-9a-f]{32}$/);
  // Now, so the time check accepts it; the year rule turns 126 back into 2026.
  const now = new Date();
  await page.locator('#when').fill(localTime(now));
  await Promise.all([page.waitForURL(/report\.asp\?/), page.getByRole('button', { name: 'Record' }).click()]);

  reportQuery = new URL(page.url()).search;
  const query = new URL(page.url()).searchParams;
  assert.equal(query.get('Time').slice(0, 4), String(now.getFullYear() - 1900) + '/');
  assert.equal(query.get('By'), 'JD1');
  assert.equal(query.get('For'), '2052');
  assert.equal(query.get('Svc'), 'Signl OzLiquid Comment');
  assert.equal(query.get('tid'), tid);
  const report = await page.locator('.report').innerText();
  assert.match(report, new RegExp('Time of transaction: ' + now.getFullYear() + '/'));
  assert.match(report, /Service provided by: Ola Brandt/);
  assert.match(report, /Service provided for: Room 205-2 Mr\. H\. Lomax/);
  assert.match(report, new RegExp('Patient signalled for assistance\\. +Oz of Liquid provided: 8 ' + comment));

  assert.equal(await page.locator('.outcome.Recorded').isVisible(), true, 'the journal kept it');
  await page.reload();
  assert.equal(await page.locator('.outcome.AlreadyRecorded').isVisible(), true,
               'the same form sent again is not kept twice');

  await page.getByRole('link', { name: "Today's transactions" }).click();
  const day = new URL(page.url()).searchParams.get('day');
  assert.match(day, /^\d{4}-\d\d-\d\d$/);
  const row = page.locator('table.Journal tr', { hasText: comment });
  assert.equal(await row.count(), 1, 'the transaction stands in the journal once');
  assert.match(await row.innerText(), /Ola Brandt[\s\S]*Room 205-2 Mr\. H\. Lomax[\s\S]*Resident called for help\s+Liquid\s+Comment[\s\S]*Liquid: 8 oz/);
  assert.deepEqual(await row.locator('td:nth-child(5) [title]').evaluateAll((e) => e.map((s) => s.title)),
                   ['Signl', 'OzLiquid', 'Comment'], 'each service keeps its code');
  await page.getByLabel('Nurse').selectOption('RH1');
  await page.getByRole('button', { name: 'Show' }).click();
  assert.equal(new URL(page.url()).search, '?day=' + day + '&by=RH1', 'empty filters stay out');
  assert.equal(await page.locator('table.Journal tr', { hasText: comment }).count(), 0);
  const csv = await page.locator('#csv').getAttribute('href');
  assert.equal(csv, '/en-US/carelog.csv?day=' + day + '&by=RH1');
  const download = await page.request.get(site.base + '/carelog.csv?for=2052');
  assert.match(await download.text(), /2052/);

  await page.goBack();
  await page.goBack();
  await page.getByRole('link', { name: 'Record another transaction for the same nurse' }).click();
  assert.equal(await page.getByLabel('Ola Brandt').isChecked(), true, 'the nurse is kept');
  assert.equal(await page.getByLabel('Petra Quist').isChecked(), false);
  assert.notEqual(await page.locator('input[name=tid]').inputValue(), tid, 'a new form, a new id');
  await closePage(page);
});

test('a form sent again is kept once; changed after going back, it is a new transaction', async () => {
  const page = await openPage('en-US');
  await page.goto(site.base + '/trans.htm');
  await page.getByLabel('Greta Lund').check();
  await page.getByLabel('Mrs. S. Dowd').check();
  await page.getByLabel('Made the bed', { exact: true }).check();
  const send = () => Promise.all([page.waitForURL(/report\.asp\?/), page.locator('button[type=submit]').click()]);
  await send();
  assert.equal(await page.locator('.outcome.Recorded').isVisible(), true);
  const first = new URL(page.url()).searchParams.get('tid');
  await page.goBack();
  await send();
  assert.equal(new URL(page.url()).searchParams.get('tid'), first);
  assert.equal(await page.locator('.outcome.AlreadyRecorded').isVisible(), true);
  await page.goBack();
  await page.getByLabel('Cleaned the room').check();
  await send();
  assert.notEqual(new URL(page.url()).searchParams.get('tid'), first);
  assert.equal(await page.locator('.outcome.Recorded').isVisible(), true);
  await closePage(page);
});

// What the form holds as the nurse sees it: each field ticked or filled in, with its value
// (the hidden fields are the form's own).
function formFields(page) {
  return page.evaluate(() => Object.fromEntries(
    Array.from(document.querySelectorAll('#trans input:not([type=hidden]), #trans textarea, #trans select'))
      .map((e) => [e.id || e.name, e.type === 'checkbox' || e.type === 'radio' ? e.checked : e.value])
      .filter(([, value]) => value !== false && value !== '')));
}

function sendForm(page) {
  return Promise.all([page.waitForURL(/report\.asp\?/), page.locator('#trans button[type=submit]').click()]);
}

test('going back to a sent form finds what was entered and its id; sent again, it is kept once', async () => {
  const page = await openPage('en-US');
  await page.goto(site.base + '/en-US/trans.htm');
  const comment = 'Back to the form ' + Date.now();
  await page.getByLabel('Tove Ekdahl').check();
  await page.getByLabel('Mrs. G. Ennis').check();
  await page.locator('#f-ozl').fill('6.5');
  await page.locator('#f-nm').fill('25');
  await page.locator('#f-cmt').fill(comment);
  const entered = await formFields(page);
  const tid = await page.locator('input[name=tid]').inputValue();
  await sendForm(page);
  assert.equal(await page.locator('.outcome.Recorded').isVisible(), true);

  await page.goBack();
  await page.screenshot({ path: path.join(screenshots, 'trans_htm-back-en-US-1280.png'), fullPage: true,
                          style: '.actions { position: static; }' });
  assert.deepEqual(await formFields(page), entered, 'every field as it was sent');
  assert.equal(await page.locator('input[name=tid]').inputValue(), tid, 'the same transaction');
  assert.deepEqual(await page.locator('#trans input[type=text]').evaluateAll(
    (fields) => fields.map((f) => f.autocomplete)).then((a) => [...new Set(a)]), ['off'],
    'the amounts stay out of the autofill history');
  await sendForm(page);
  assert.equal(new URL(page.url()).searchParams.get('tid'), tid);
  assert.equal(await page.locator('.outcome.AlreadyRecorded').isVisible(), true);
  await page.goto(site.base + '/en-US/journal.htm?for=2131');
  assert.equal(await page.locator('table.Journal tr', { hasText: comment }).count(), 1,
               'the journal holds the transaction once');
  await closePage(page);
});

test('a half-filled form switched to another language keeps what was entered', async () => {
  const page = await openPage('de-DE');
  await page.goto(site.base + '/trans.htm');
  await page.locator('#n-NF1').check();
  await page.locator('#r-2081').check();
  await page.locator('#f-mll').fill('120');
  await page.locator('#f-cmt').fill('Möchte Tee statt Kaffee');
  const entered = await formFields(page);
  const tid = await page.locator('input[name=tid]').inputValue();
  await Promise.all([page.waitForURL(/\/fr-FR\/trans\.htm$/), page.getByRole('link', { name: 'Français' }).click()]);
  assert.equal(await page.locator('h1').innerText(), 'Saisir un soin');
  await page.screenshot({ path: path.join(screenshots, 'trans_htm-carried-fr-FR-1280.png'), fullPage: true,
                          style: '.actions { position: static; }' });
  assert.deepEqual(await formFields(page), entered);
  assert.equal(await page.locator('input[name=tid]').inputValue(), tid, 'the same transaction');
  assert.equal(await page.evaluate(() => Object.keys(sessionStorage).filter((k) => k.startsWith('carry:')).length), 0,
               'nothing of the form stays in the tab once it arrived');
  await page.reload();
  assert.deepEqual(await formFields(page), entered, 'the history entry keeps it from there');
  await closePage(page);
});

test('the language chosen is remembered for pages without a language folder', async () => {
  const page = await openPage('de-DE');
  const pages = [];
  page.on('request', (r) => { if (r.isNavigationRequest()) pages.push(new URL(r.url()).pathname); });
  const choose = async (name, folder) => {
    await Promise.all([page.waitForURL(new RegExp('/' + folder + '/')), page.getByRole('link', { name, exact: true }).click()]);
    const cookie = (await page.context().cookies()).find((c) => c.name === 'pelmora_language');
    assert.equal(cookie.value, folder);
    assert.equal(cookie.path, '/');
    assert.equal(cookie.sameSite, 'Lax');
    const days = (cookie.expires * 1000 - Date.now()) / 86400000;
    assert.ok(days > 364 && days <= 365, `kept for a year, not ${days} days`);
  };
  // Reached without a language folder, a page gives way to the same page in the chosen
  // language, once.
  const cases = [
    { choose: ['Français', 'fr-FR'], at: '/', lands: '/fr-FR/index.htm', h1: 'Journal de soins' },
    { at: '/trans.htm?By=JD1', lands: '/fr-FR/trans.htm?By=JD1', h1: 'Saisir un soin', ticked: '#n-JD1' },
    { at: '/fr-FR/codes.htm', lands: '/fr-FR/codes.htm' },
    { choose: ['Italiano', 'it-IT'], at: '/', lands: '/it-IT/index.htm', h1: 'Diario assistenziale' },
    { at: '/en-US/journal.htm', lands: '/en-US/journal.htm', h1: 'Journal', why: 'a folder named is kept' },
    { choose: ['Deutsch', 'de-DE'], at: '/', lands: '/', h1: 'Pflegeprotokoll' },
  ];
  await page.goto(site.base + '/');
  for (const c of cases) {
    if (c.choose) await choose(...c.choose);
    pages.length = 0;
    await page.goto(site.base + c.at);
    await page.waitForURL(site.base + c.lands);
    await page.waitForLoadState('load');
    const redirected = c.at === c.lands ? [c.at.split('?')[0]] : [c.at.split('?')[0], c.lands.split('?')[0]];
    assert.deepEqual(pages, redirected, c.at + ' asked for once, and in the chosen language at most once');
    if (c.h1) assert.equal(await page.locator('h1').innerText(), c.h1, c.at);
    if (c.ticked) assert.equal(await page.locator(c.ticked).isChecked(), true, c.at + ' keeps its query');
  }

  // A report records what its address carries when it is asked for: it stays as it is.
  await choose('Français', 'fr-FR');
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  const query = new URLSearchParams({
    Time: `${now.getFullYear() - 1900}/${two(now.getMonth() + 1)}/${two(now.getDate())} ${two(now.getHours())}:${two(now.getMinutes())}`,
    By: 'CC1', For: '2072', Svc: 'Check', tid: [...Array(32)].map(() => '0123456789abcdef'[Math.floor(Math.random() * 16)]).join(''),
  });
  const reports = [];
  page.on('request', (r) => { if (/report\.asp/.test(r.url())) reports.push(r.url()); });
  await page.goto(site.base + '/report.asp?' + query);
  await page.waitForLoadState('load');
  assert.equal(new URL(page.url()).pathname, '/report.asp');
  assert.equal(await page.locator('.outcome.Recorded').isVisible(), true);
  assert.equal(reports.length, 1, 'the report is asked for once');
  await closePage(page);
});

test('the journal page speaks the page language around the server table', async () => {
  const page = await openPage('de-DE');
  await page.goto(site.base + '/journal.htm#by');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'by', 'by nurse: the nurse field');
  const headings = await page.locator('table.Journal th').allInnerTexts();
  // Where the server names who signed an entry and where, those two columns follow.
  const signed = headings.length > 7 ? ['Signiert von', 'Arbeitsplatz'] : [];
  assert.deepEqual(headings, ['Eingetragen', 'Zeitpunkt', 'Von', 'Für', 'Leistungen', 'Angaben', 'Von Rechner', ...signed]);
  assert.match(await page.locator('.JournalSummary').innerText(), /^\d+ Eintr(ag|äge)\.$/);
  const details = await page.locator('table.Journal td:nth-child(6)').allInnerTexts();
  assert.ok(details.some((d) => /^Kommentar: Asked for the window/.test(d) && /Flüssigkeit: 8 oz/.test(d)),
            'the amounts carry the form\'s labels: ' + details.join(' | '));
  await closePage(page);
});

// What the journal page says of its filter, in each language: a day the calendar has not, a
// nurse no code table has, a room as the form labels it, and the services by the form's
// labels; a spreadsheet refused for its filter says why in the page's language too.
const JOURNAL_WORDS = [
  { language: 'en-US', badDay: 'The journal cannot be shown: a day must be a day of the calendar.',
    unknownNurse: 'No nurse of the code tables has the code XX9.', noneOfNurse: 'No transactions, nurse XX9.',
    room: /^(1 transaction|\d+ transactions), room 203-1, nurse Ola Brandt\.$/,
    services: ['Checked on resident', "In the resident's room", 'Liquid'],
    csv: 'The spreadsheet file cannot be made: the day must be written YYYY-MM-DD and be a day of the calendar.' },
  { language: 'de-DE', badDay: 'Das Journal kann nicht angezeigt werden: Ein Tag muss ein Tag des Kalenders sein.',
    unknownNurse: 'Keine Pflegekraft der Codetabellen hat den Code XX9.', noneOfNurse: 'Keine Einträge, Pflegekraft XX9.',
    room: /^(1 Eintrag|\d+ Einträge), Zimmer 203-1, Pflegekraft Ola Brandt\.$/,
    services: ['Nach dem Bewohner gesehen', 'Im Zimmer des Bewohners', 'Flüssigkeit'],
    csv: 'Die Tabellendatei kann nicht erstellt werden: Ein Tag wird JJJJ-MM-TT geschrieben und muss ein Tag des Kalenders sein.' },
  { language: 'fr-FR', badDay: 'Le journal ne peut pas être affiché : un jour doit être un jour du calendrier.',
    unknownNurse: "Aucun soignant des tables de codes n'a le code XX9.", noneOfNurse: 'Aucun soin, soignant XX9.',
    room: /^(1 soin|\d+ soins), chambre 203-1, soignant Ola Brandt\.$/,
    services: ['Passage auprès du résident', 'Dans la chambre du résident', 'Liquide'],
    csv: "Le fichier de tableur ne peut pas être créé : un jour s'écrit AAAA-MM-JJ et doit être un jour du calendrier." },
  { language: 'it-IT', badDay: 'Il diario non può essere mostrato: un giorno deve essere un giorno del calendario.',
    unknownNurse: 'Nessun operatore delle tabelle dei codici ha il codice XX9.', noneOfNurse: 'Nessuna prestazione, operatore XX9.',
    room: /^(1 prestazione|\d+ prestazioni), camera 203-1, operatore Ola Brandt\.$/,
    services: ["Controllato l'ospite", "Nella camera dell'ospite", 'Liquidi'],
    csv: 'Il file per il foglio di calcolo non può essere creato: un giorno si scrive AAAA-MM-GG e deve essere un giorno del calendario.' },
  { language: 'es-ES', badDay: 'No se puede mostrar el diario: un día debe ser un día del calendario.',
    unknownNurse: 'Ningún cuidador de las tablas de códigos tiene el código XX9.', noneOfNurse: 'Ningún cuidado, cuidador XX9.',
    room: /^(1 cuidado|\d+ cuidados), habitación 203-1, cuidador Ola Brandt\.$/,
    services: ['Visita de control al residente', 'En la habitación del residente', 'Líquido'],
    csv: 'No se puede crear el archivo de hoja de cálculo: un día se escribe AAAA-MM-DD y debe ser un día del calendario.' },
];

// French puts a non-breaking space before a colon; the texts above write an ordinary one.
const plain = (text) => text.replace(/\u00a0/g, ' ').trim();

test('the journal says what its filter found in the page language, rooms and services as the form labels them', async () => {
  // One transaction of its own, recorded the way the form sends it.
  const comment = 'Labels ' + Date.now();
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  const time = `${now.getFullYear() - 1900}/${two(now.getMonth() + 1)}/${two(now.getDate())} ${two(now.getHours())}:${two(now.getMinutes())}`;
  const recorder = await openPage('en-US');
  const sent = await recorder.request.get(site.base + '/report.asp?' + new URLSearchParams({
    Time: time, By: 'JD1', For: '2031', Svc: 'Check PRoom OzLiquid', ozl: '4', cmt: comment,
    tid: 'labels' + Date.now() }).toString());
  assert.match(await sent.text(), /Recorded in the care journal\./);
  await closePage(recorder);

  for (const w of JOURNAL_WORDS) {
    const page = await openPage(w.language);
    const at = `${site.base}/${w.language}/journal.htm`;
    const refused = await page.goto(at + '?day=2026-02-30');
    assert.equal(refused.status(), 400, w.language);
    assert.equal(plain(await page.locator('.BadDay').innerText()), w.badDay, w.language);
    // The spreadsheet of the same filter is refused in the same language.
    await page.locator('#csv').click();
    await page.waitForURL(/carelog\.csv\?day=2026-02-30$/);
    assert.equal(plain(await page.locator('body').innerText()), w.csv, w.language);
    assert.equal(await page.locator('html').getAttribute('lang'), w.language.slice(0, 2));

    await page.goto(at + '?by=XX9');
    assert.equal(plain(await page.locator('.JournalSummary').innerText()), w.noneOfNurse, w.language);
    assert.equal(plain(await page.locator('.JournalUnknown').innerText()), w.unknownNurse, w.language);

    await page.goto(at + '?for=2031&by=JD1');
    assert.match(plain(await page.locator('.JournalSummary').innerText()), w.room);
    const row = page.locator('table.Journal tr', { hasText: comment });
    assert.equal(await row.count(), 1, w.language);
    const services = row.locator('td:nth-child(5) [title]');
    assert.deepEqual((await services.allInnerTexts()).map(plain), w.services, w.language);
    assert.deepEqual(await services.evaluateAll((e) => e.map((s) => s.title)), ['Check', 'PRoom', 'OzLiquid']);
    await page.screenshot({ path: path.join(screenshots, `journal-labels-${w.language}-1280.png`), fullPage: true });
    await closePage(page);
  }
});

test('the form checks everything before it is sent, in the page language', async () => {
  const cases = [
    { language: 'en-US', summary: 'The transaction is not recorded yet.', nurse: 'Tick at least one nurse.' },
    { language: 'de-DE', summary: 'Noch nicht eingetragen.', nurse: 'Kreuzen Sie mindestens eine Pflegekraft an.' },
    { language: 'fr-FR', summary: "Rien n'est encore enregistré.", nurse: 'Cochez au moins un soignant.' },
  ];
  for (const c of cases) {
    const page = await openPage(c.language);
    await page.goto(site.base + '/trans.htm');
    await page.locator('button[type=submit]').click();
    await page.waitForTimeout(200);
    assert.match(page.url(), /trans\.htm$/, 'an empty form is not sent');
    assert.match(await page.locator('#summary').innerText(), new RegExp(c.summary));
    assert.equal(await page.locator('#e-nurses').innerText(), c.nurse);
    assert.equal(await page.locator('#summary a').count(), 3, 'the summary links each problem');
    for (const id of ['#e-residents', '#e-services'])
      assert.notEqual(await page.locator(id).innerText(), '', id + ' says what is missing');
    const focused = await page.evaluate(() => document.activeElement.id);
    assert.match(focused, /^n-/, 'the first nurse has the focus');
    await closePage(page);
  }

  // Nothing typed is dropped: a value without its service, a word for minutes, an amount
  // out of range each stop the form next to their field.
  const page = await openPage('en-US');
  await page.goto(site.base + '/trans.htm');
  await page.getByLabel('Ola Brandt').check();
  await page.getByLabel('Mr. T. Okafor').check();
  await page.locator('#f-nm').fill('twenty');
  await page.locator('#f-cmt').fill('Feels better');
  await page.getByRole('checkbox', { name: 'Comment', exact: true }).uncheck();
  await page.locator('#f-ozf').fill('500');
  await page.locator('button[type=submit]').click();
  await page.waitForTimeout(200);
  assert.match(page.url(), /trans\.htm$/);
  assert.equal(await page.locator('#e-nm').innerText(), 'Enter whole minutes from 1 to 480.');
  assert.equal(await page.locator('#e-cmt').innerText(), 'Tick the service of this value, or clear the field.');
  assert.match(await page.locator('#e-ozf').innerText(), /at most 100/);
  assert.equal(await page.locator('#f-nm').getAttribute('aria-invalid'), 'true');
  await closePage(page);
});

// Where the page's language measures in millilitres and grams the form asks for them first;
// the report and the journal give the amount in ounces and in the unit it was given in.
test('a German nurse gives liquid in millilitres and food in grams, and sees both units', async () => {
  const english = await openPage('en-US');
  await english.goto(site.base + '/trans.htm');
  assert.equal(await english.locator('#c-ozl').inputValue(), 'oz', 'ounces first in English');
  assert.equal(await english.locator('#f-mll').isVisible(), false);
  await closePage(english);

  const page = await openPage('de-DE');
  await page.goto(site.base + '/trans.htm');
  assert.equal(await page.locator('#c-ozl').inputValue(), 'ml');
  assert.equal(await page.locator('#c-ozf').inputValue(), 'g');
  assert.equal(await page.locator('#f-ozl').isVisible(), false, 'only the field of the unit chosen');
  await page.getByLabel('Ola Brandt').check();
  await page.getByLabel('Mr. T. Okafor').check();
  const comment = 'Metrisch ' + Date.now();
  await page.locator('#f-cmt').fill(comment);
  // Checked in the unit chosen.
  await page.getByRole('textbox', { name: 'Flüssigkeit ml' }).fill('5000');
  await page.locator('#f-gf').fill('150,5');
  await page.locator('button[type=submit]').click();
  await page.waitForTimeout(200);
  assert.match(page.url(), /trans\.htm$/);
  assert.equal(await page.locator('#e-mll').innerText(), 'Geben Sie die Menge in Millilitern als ganze Zahl von 3 bis 3000 an, etwa 250.');
  assert.equal(await page.locator('#e-gf').innerText(), 'Geben Sie das Gewicht in Gramm als ganze Zahl von 3 bis 3000 an, etwa 150.');
  // A number typed before the unit is changed is meant in the new unit.
  await page.locator('#f-gf').fill('4');
  await page.getByRole('combobox', { name: 'Essen Einheit' }).selectOption('oz');
  assert.equal(await page.locator('#f-ozf').inputValue(), '4');
  assert.equal(await page.locator('#f-gf').isVisible(), false);
  await page.locator('#c-ozf').selectOption('g');
  await page.locator('#f-gf').fill('150');
  await page.locator('#f-mll').fill('237');
  await Promise.all([page.waitForURL(/report\.asp\?/), page.locator('button[type=submit]').click()]);

  const query = new URL(page.url()).searchParams;
  assert.deepEqual([query.get('mll'), query.get('ozl'), query.get('gf'), query.get('ozf')], ['237', '', '150', '']);
  assert.equal(query.get('Svc'), 'OzLiquid OzFood Comment');
  const report = await page.locator('.report').innerText();
  assert.match(report, /Oz of Liquid provided: 8 \(237 ml\) Oz Food provided: 5\.3 \(150 g\)/);
  assert.equal(await page.locator('.outcome.Recorded').isVisible(), true, 'the journal kept it');
  await page.screenshot({ path: path.join(screenshots, 'metric-report-de-DE.png'), fullPage: true });

  await page.getByRole('link', { name: 'Heutige Einträge' }).click();
  const row = page.locator('table.Journal tr', { hasText: comment });
  assert.equal(await row.count(), 1);
  const details = await row.locator('td:nth-child(6)').innerText();
  assert.match(details, /Flüssigkeit: 8 oz \(237\sml\)/);
  assert.match(details, /Essen: 5\.3 oz \(150\sg\)/);
  const csv = await (await page.request.get(site.base + '/carelog.csv?for=2011')).text();
  const header = csvRecord(csv.replace(/^\uFEFF/, ''), 0);
  const entry = csvRecord(csv, csv.indexOf('"' + query.get('tid') + '"'));
  const cell = (name) => entry[header.indexOf(name)];
  assert.deepEqual(header.slice(-2), ['mll', 'gf'], 'the metric amounts in the last columns');
  assert.deepEqual([cell('ozl'), cell('mll'), cell('ozf'), cell('gf')], ['8', '237', '5.3', '150']);

  // Corrected, even from a form that starts in ounces, the entry's amounts are in the units
  // they were given in.
  await page.goto(site.base + '/en-US/trans.htm?corrects=' + query.get('tid'));
  assert.equal(await page.locator('#correction').isVisible(), true);
  assert.deepEqual([await page.locator('#c-ozl').inputValue(), await page.locator('#f-mll').inputValue()], ['ml', '237']);
  assert.deepEqual([await page.locator('#c-ozf').inputValue(), await page.locator('#f-gf').inputValue()], ['g', '150']);
  assert.equal(await page.locator('#f-ozl').isVisible(), false);
  assert.equal(await page.locator('#f-ozl').inputValue(), '', 'the derived ounces are not sent back');
  await closePage(page);
});

test('every field of the form has a label, and the keyboard reaches and ticks them', async () => {
  const page = await openPage('en-US');
  await page.goto(site.base + '/trans.htm');
  const unlabelled = await page.evaluate(() =>
    Array.from(document.querySelectorAll('#trans input:not([type=hidden]), #trans textarea, #trans select'))
      .filter((e) => e.labels.length === 0 && !e.getAttribute('aria-labelledby'))
      .map((e) => e.id));
  assert.deepEqual(unlabelled, []);
  const boxes = await page.locator('#trans input[type=checkbox]:not(#void)').count();
  assert.equal(boxes, 9 + 18 + 76, 'every nurse, resident and service of the code tables');
  assert.equal(await page.locator('#correction').isHidden(), true, 'no correction without an entry to correct');
  await page.locator('#when').focus();
  let id = '';
  for (let i = 0; i < 10 && !id.startsWith('n-'); i++) {
    await page.keyboard.press('Tab');
    id = await page.evaluate(() => document.activeElement.id);
  }
  assert.match(id, /^n-/, 'Tab moves from the time to the nurses');
  await page.keyboard.press('Space');
  assert.equal(await page.locator('#' + id).isChecked(), true);
  await closePage(page);
});

// The Record bar stays at the foot of the screen over the form; every field the keyboard
// reaches must come to rest wholly on the screen and clear of the bar, in languages whose
// buttons take one row and two.
test('no field reached with Tab is hidden under the Record bar', async () => {
  const problems = [];
  for (const language of ['en-US', 'de-DE']) {
    for (const screen of [SCREENS[0], PHONE]) {
      const page = await openPage(language, screen);
      await page.goto(site.base + '/trans.htm');
      let stops = 0, last = '';
      for (let i = 0; i < 400 && last !== 'reset'; i++) {
        await page.keyboard.press('Tab');
        const at = await page.evaluate(() => {
          const e = document.activeElement, bar = document.querySelector('#trans .actions');
          if (!e || !e.closest('#trans')) return null;
          const r = e.getBoundingClientRect(), b = bar.getBoundingClientRect();
          const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
          return {
            name: e.id || e.type, inBar: bar.contains(e),
            onScreen: r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth,
            clear: bar.contains(e) || r.bottom <= b.top || r.top >= b.bottom,
            seen: hit === e || e.contains(hit),
          };
        });
        if (!at) continue;
        stops++;
        last = at.inBar && at.name === 'reset' ? 'reset' : at.name;
        if (!at.onScreen || !at.clear || !at.seen)
          problems.push(`${language} ${screen.width} px: ${at.name}` + (at.onScreen ? '' : ' off the screen') +
                        (at.clear ? '' : ' under the bar') + (at.seen ? '' : ' covered'));
      }
      assert.equal(last, 'reset', `${language} ${screen.width} px: Tab reaches the end of the form`);
      assert.ok(stops > 100, `${language} ${screen.width} px: only ${stops} stops in the form`);
      await closePage(page);
    }
  }
  assert.deepEqual(problems, []);
});

test('the language follows Accept-Language, and the switch changes it', async () => {
  for (const lang of LANGUAGES) {
    const page = await openPage(lang.folder);
    await page.goto(site.base + '/');
    assert.equal(await page.locator('html').getAttribute('lang'), lang.html);
    assert.equal(await page.locator('h1').innerText(), lang.home);
    await page.goto(site.base + '/trans.htm');
    assert.equal(await page.locator('h1').innerText(), lang.record);
    await closePage(page);
  }
  const page = await openPage('de-DE');
  await page.goto(site.base + '/trans.htm');
  await page.getByRole('link', { name: 'Français' }).click();
  assert.equal(new URL(page.url()).pathname, '/fr-FR/trans.htm');
  assert.equal(await page.locator('h1').innerText(), 'Saisir un soin');
  await page.getByRole('link', { name: 'English' }).click();
  assert.equal(await page.locator('h1').innerText(), 'Record a care transaction');
  await closePage(page);
});

test('a missing page shows the error page in the browser language', async () => {
  for (const lang of LANGUAGES) {
    const page = await openPage(lang.folder);
    const reply = await page.goto(site.base + '/no-such-page.htm');
    assert.equal(reply.status(), 404);
    assert.match(await page.locator('body').innerText(), new RegExp(lang.missing.replace(/\./g, '\\.')));
    await closePage(page);
  }
});

// Nine columns fit neither a phone nor a tablet upright: each entry is a block, each cell
// under the heading of its column in the page's language, and a word breaks only where a
// line ends between words.
test('on a phone and a tablet the journal is a list of entries, each cell under its heading, no word broken', async () => {
  const setup = await openPage('en-US');
  await recordEntries(setup, 6, '2052 2011');
  await closePage(setup);
  const problems = [];
  for (const lang of LANGUAGES) for (const screen of [PHONE, SCREENS[1]]) {
    const page = await openPage(lang.folder, screen);
    await page.goto(`${site.base}/${lang.folder}/journal.htm`);
    const found = await page.evaluate(() => {
      const table = document.querySelector('table.Journal');
      const headings = Array.from(table.querySelectorAll('thead th'), (th) => th.textContent.trim());
      const out = { headings, rows: 0, wrong: [], broken: [], wide: [] };
      for (const tr of table.tBodies[0].rows) {
        out.rows++;
        if (getComputedStyle(tr).display.startsWith('table')) out.wrong.push('a row is a table row');
        if (tr.getBoundingClientRect().right > document.documentElement.clientWidth) out.wide.push(tr.textContent.slice(0, 40));
        Array.from(tr.cells).forEach((td, i) => {
          const label = getComputedStyle(td, '::before').content;
          if (td.textContent.trim() && label !== JSON.stringify(headings[i]))
            out.wrong.push(`cell ${i + 1} labelled ${label}, not ${headings[i]}`);
          const walker = document.createTreeWalker(td, NodeFilter.SHOW_TEXT);
          for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            for (const m of node.textContent.matchAll(/\S+/g)) {
              const range = document.createRange();
              range.setStart(node, m.index);
              range.setEnd(node, m.index + m[0].length);
              const lines = new Set(Array.from(range.getClientRects(), (r) => Math.round(r.top)));
              if (lines.size > 1) out.broken.push(m[0]);
            }
          }
        });
      }
      out.fits = document.documentElement.scrollWidth <= document.documentElement.clientWidth;
      return out;
    });
    const at = `${lang.folder}/journal.htm at ${screen.width} px`;
    if (found.rows < 6) problems.push(`${at}: ${found.rows} entries`);
    if (!found.fits) problems.push(`${at} scrolls sideways`);
    if (found.headings.length < 7) problems.push(`${at}: headings ${found.headings}`);
    problems.push(...new Set(found.wrong.map((w) => `${at}: ${w}`)));
    problems.push(...new Set(found.broken.map((w) => `${at}: "${w}" broken across lines`)));
    problems.push(...found.wide.map((w) => `${at}: entry wider than the screen: ${w}`));
    await page.screenshot({ path: path.join(screenshots, `journal-entries-${lang.folder}-${screen.width}.png`) });
    await closePage(page);
  }
  assert.deepEqual(problems, []);
});

test('every page in every language fits the workstation, the tablet and the phone', async () => {
  const problems = [];
  for (const lang of LANGUAGES) {
    for (const name of PAGES) {
      const at = name.includes('/') ? '/' + name.replace('/', '/' + lang.folder + '/') : `/${lang.folder}/${name}`;
      for (const screen of [...SCREENS, PHONE]) {
        const page = await openPage(lang.folder, screen);
        const query = { 'report.asp': reportQuery, 'day.htm': `?for=2011&day=${isoToday()}` }[name] || '';
        const reply = await page.goto(site.base + at + query);
        if (reply.status() !== 200) problems.push(`${at}: status ${reply.status()}`);
        const [width, room] = await page.evaluate(() => [document.documentElement.scrollWidth,
                                                         document.documentElement.clientWidth]);
        if (width > room) problems.push(`${at} at ${screen.width} px is ${width} px wide`);
        if (await page.locator('header.banner a[href$="index.htm"]').count() === 0)
          problems.push(`${at}: no way home in the header`);
        if (await page.locator('.languages a').count() !== LANGUAGES.length)
          problems.push(`${at}: no language switch`);
        const file = `${name.replace(/[/.]/g, '_')}-${lang.folder}-${screen.width}.png`;
        await page.screenshot({ path: path.join(screenshots, file), fullPage: true,
                                style: '.actions { position: static; }' });
        await closePage(page);
      }
    }
  }
  assert.deepEqual(problems, []);
});

// A resident's day, chosen with the journal page's form after recording: its totals add
// ounces and millilitres, in the page's language, as a list of entries on a phone, and on
// paper without its forms. The address names the room and the day alone.
test('a resident\'s day after recording totals liquid and care time, on a workstation, a phone and paper', async () => {
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  const time = `${now.getFullYear() - 1900}/${two(now.getMonth() + 1)}/${two(now.getDate())} ${two(now.getHours())}:${two(now.getMinutes())}`;
  const setup = await openPage('en-US');
  for (const amount of [{ ozl: '8' }, { ozl: '8' }, { mll: '250', lunit: 'ml' }]) {
    const query = new URLSearchParams({
      Time: time, By: 'JD1', For: '2062', Svc: 'OzLiquid NursingMin', nm: '15',
      tid: crypto.randomBytes(16).toString('hex'), ...amount,
    });
    const reply = await setup.request.get(site.base + '/report.asp?' + query);
    assert.equal(reply.status(), 200);
    assert.match(await reply.text(), /Recorded in the care journal\./);
  }
  await closePage(setup);
  const walks = [
    { language: 'en-US', liquid: 'Liquid', nursing: 'Nursing time', min: 'min', title: "A resident's day" },
    { language: 'de-DE', liquid: 'Flüssigkeit', nursing: 'Pflegezeit', min: 'Min.', title: 'Der Tag eines Bewohners' },
  ];
  for (const w of walks) {
    const page = await openPage(w.language);
    await page.goto(`${site.base}/${w.language}/journal.htm`);
    const form = page.locator('#resident-day');
    await form.locator('select[name=for]').selectOption('2062');
    await form.locator('input[name=day]').fill(isoToday());
    await Promise.all([page.waitForURL(/day\.htm/), form.locator('button[type=submit]').click()]);
    const url = new URL(page.url());
    assert.equal(url.pathname, `/${w.language}/day.htm`);
    assert.deepEqual([...url.searchParams.keys()].sort(), ['day', 'for']);
    assert.equal(url.searchParams.get('for'), '2062');
    assert.equal(await page.locator('h1').innerText(), w.title);
    assert.match(await page.locator('.DaySummary').innerText(), /206-2 Mr\. N\. Quill/);
    const totals = await page.locator('table.DayTotals tr').evaluateAll((rows) =>
      Object.fromEntries(rows.map((r) => [r.cells[0].textContent.trim(), r.cells[1].textContent.trim()])));
    assert.equal(totals[w.liquid], '24.5 oz (723\u00a0ml)', JSON.stringify(totals));
    assert.equal(totals[w.nursing], `45 ${w.min}`, JSON.stringify(totals));
    assert.equal(await page.locator('table.Day tbody tr').count(), 3);
    // The day page's own form shows the day it shows.
    assert.equal(await page.locator('#day-filter select[name=for]').inputValue(), '2062');
    await page.screenshot({ path: path.join(screenshots, `day-${w.language}-1280.png`), fullPage: true });

    await page.setViewportSize(PHONE);
    const phone = await page.evaluate(() => ({
      fits: document.documentElement.scrollWidth <= document.documentElement.clientWidth,
      blocks: Array.from(document.querySelectorAll('table.Day tbody tr'), (tr) => getComputedStyle(tr).display),
      label: getComputedStyle(document.querySelector('table.Day tbody td'), '::before').content,
    }));
    assert.equal(phone.fits, true, `${w.language}: the day scrolls sideways on a phone`);
    assert.deepEqual([...new Set(phone.blocks)], ['block']);
    assert.notEqual(phone.label, 'none');
    await page.screenshot({ path: path.join(screenshots, `day-${w.language}-${PHONE.width}.png`), fullPage: true });

    await page.setViewportSize(SCREENS[0]);
    await page.emulateMedia({ media: 'print' });
    for (const hidden of ['nav.menu', 'form.filter', 'ul.quick', 'button', '.DayJournal', 'footer'])
      for (const e of await page.locator(hidden).all())
        assert.equal(await e.isVisible(), false, `${w.language} in print: ${hidden} shows`);
    assert.equal(await page.locator('table.DayTotals').isVisible(), true);
    assert.match(await page.locator('.brand').innerText(), /^Linden House/);
    await page.screenshot({ path: path.join(screenshots, `print-day-${w.language}.png`), fullPage: true });
    await closePage(page);
  }
});

// The facility's own data, imported with pelmora-admin while the server runs, on a server of
// its own so that the other tests see the built-in lists.
function importCodes(folder, csv) {
  fs.writeFileSync(path.join(folder, 'codes.csv'), csv, 'utf8');
  const ran = childProcess.spawnSync(path.join(folder, 'bin', 'pelmora-admin'),
    ['codes', 'import', 'codes.csv'], { cwd: folder, encoding: 'utf8' });
  if (ran.status !== 0) throw new Error(`pelmora-admin codes import ended with ${ran.status}: ${ran.stderr}`);
}

test('a resident admitted while the server runs is recorded through the form, and leaves it when retired', async (t) => {
  if (option('base')) return t.skip('needs a server of its own to import into');
  const own = await startServer(path.resolve(option('server')), path.resolve(option('site')));
  const admin = adminProgram(path.resolve(option('server')));
  fs.copyFileSync(admin, path.join(own.folder, 'bin', 'pelmora-admin'));
  fs.chmodSync(path.join(own.folder, 'bin', 'pelmora-admin'), 0o755);
  const page = await openPage('en-US');
  await page.goto(own.base + '/en-US/trans.htm');
  assert.equal(await page.getByLabel('Mrs. Łucja Berg').count(), 0);

  importCodes(own.folder, 'kind,code,label,room,group\n' +
    'resident,2141,Mrs. Łucja Berg,214-1,\n' +
    'nurse,AB1,Astrid Bell,,\n' +
    'service,ReadAloud,Nurse read aloud to the resident.,,activity\n');
  await page.reload();
  const resident = page.getByLabel('214-1 Mrs. Łucja Berg');
  assert.equal(await resident.count(), 1, 'the admission is on the form at the next load');
  await page.getByLabel('Astrid Bell').check();
  await resident.check();
  await page.getByLabel('Nurse read aloud to the resident.').check();
  await page.locator('#f-nm').fill('20');
  await page.locator('#when').fill(localTime(new Date()));
  await page.screenshot({ path: path.join(screenshots, 'facility-trans-en-US-1280.png'), fullPage: true,
                          style: '.actions { position: static; }' });
  await Promise.all([page.waitForURL(/report\.asp\?/), page.getByRole('button', { name: 'Record' }).click()]);
  const report = await page.locator('.report').innerText();
  assert.match(report, /Service provided by: Astrid Bell/);
  assert.match(report, /Service provided for: Room 214-1 Mrs\. Łucja Berg/);
  assert.match(report, /Services: Nurse read aloud to the resident\. +Nursing time: 20 min\./);
  assert.equal(await page.locator('.outcome.Recorded').isVisible(), true, 'the journal kept it');

  await page.goto(own.base + '/en-US/journal.htm');
  await page.locator('#filter').getByLabel('Resident').selectOption('2141');
  await page.locator('#filter').getByRole('button', { name: 'Show' }).click();
  const row = page.locator('table.Journal tr', { hasText: 'Łucja Berg' });
  assert.equal(await row.count(), 1, 'the journal finds her entry by the filter');
  await page.screenshot({ path: path.join(screenshots, 'facility-journal-en-US-1280.png'), fullPage: true });

  importCodes(own.folder, 'kind,code,label,room,retired\nresident,2141,Mrs. Łucja Berg,214-1,2020-01-31\n');
  await page.goto(own.base + '/de-DE/trans.htm');
  assert.equal(await page.getByLabel('214-1 Mrs. Łucja Berg').count(), 0, 'retired, she leaves the form');
  await page.goto(own.base + '/en-US/journal.htm?for=2141');
  assert.equal(await page.locator('table.Journal tr', { hasText: 'Room 214-1 Mrs. Łucja Berg' }).count(), 1,
               'her entry keeps her name');
  await closePage(page);
});

// On paper a page keeps what was recorded and whose printout it is (the facility, the filter
// in force, when it was printed), without what only works on a screen; a journal of more
// entries than a sheet holds goes on to further sheets, each with the table's headings.
test('a printed journal and form leave out menus, filter and buttons, and say whose and when', async () => {
  const cases = [
    { language: 'en-US', site: 'Linden House · Care Log', printed: /^Printed \S/ },
    { language: 'de-DE', site: 'Linden House · Pflegeprotokoll', printed: /^Gedruckt am \S/ },
  ];
  const setup = await openPage('en-US');
  await recordEntries(setup, 24, '2011');
  await closePage(setup);
  const year = String(new Date().getFullYear());
  for (const c of cases) {
    for (const name of ['journal.htm?for=2011', 'trans.htm']) {
      const page = await openPage(c.language);
      await page.goto(`${site.base}/${c.language}/${name}`);
      await page.emulateMedia({ media: 'print' });
      const at = `${c.language}/${name} in print`;
      for (const hidden of ['.skip', 'nav.menu', 'nav.languages', 'form.filter', 'ul.quick', 'button', '.actions', 'footer'])
        for (const e of await page.locator(hidden).all())
          assert.equal(await e.isVisible(), false, `${at}: ${hidden} shows`);
      assert.equal(await page.locator('.brand').innerText(), c.site, `${at}: the facility`);
      const printed = page.locator('.printed');
      assert.equal(await printed.isVisible(), true, `${at}: when it was printed`);
      assert.match(await printed.innerText(), c.printed);
      assert.match(await printed.innerText(), new RegExp(year));
      if (name.startsWith('journal')) {
        const summary = page.locator('.JournalSummary');
        assert.equal(await summary.isVisible(), true, `${at}: the summary`);
        assert.match(await summary.innerText(), /201-1/, `${at}: the filter in the summary`);
        assert.equal(await page.locator('table.Journal thead th').first().evaluate((th) =>
          getComputedStyle(th.closest('thead')).display), 'table-header-group', `${at}: headings on every sheet`);
        const pdf = await page.pdf({ format: 'A4' });
        fs.writeFileSync(path.join(screenshots, `print-journal-${c.language}.pdf`), pdf);
        const sheets = pdf.toString('latin1').match(/\/Type\s*\/Page\b/g) || [];
        assert.ok(sheets.length >= 2, `${at}: ${sheets.length} sheet(s) for 24 entries and more`);
      }
      await page.screenshot({ path: path.join(screenshots, `print-${name.split('.')[0]}-${c.language}.png`), fullPage: true });
      await closePage(page);
    }
  }
});

// A signed-in nurse's way: sign in, record (the form goes by post, so nothing of the
// transaction stands in an address), the entry's report, its correction with a reason, the
// journal with the original struck through, and out again, after which the journal asks
// for the sign-in first.
for (const walk of SIGNED_WALKS) {
  test(`signed in (${walk.language}): record, correct, see it struck through, sign out`, async (t) => {
    const signed = await signedServer();
    if (!signed) {
      t.skip('no server with sign-in on (--signin-base)');
      return;
    }
    const base = signed.base;
    const page = await openPage(walk.language);
    const addresses = [];
    page.on('request', (r) => addresses.push(r.url()));

    await page.goto(base + '/journal.htm');
    assert.match(new URL(page.url()).pathname, /^\/signin/, 'the journal asks for the sign-in first');
    assert.equal(await page.locator('h1').innerText(), walk.signIn);
    assert.equal(await page.locator('#name').evaluate((e) => e === document.activeElement), true,
                 'the name field has the focus');
    await page.locator('#name').fill(ACCOUNT.name);
    await page.locator('#password').fill(ACCOUNT.password);
    await Promise.all([page.waitForURL(/journal\.htm/), page.locator('#signin button[type=submit]').click()]);
    const who = page.locator('.account .session[data-state=in] .who');
    assert.match(await who.innerText(), new RegExp('^' + walk.signedInAs + ' (greta|Greta Lund)$'));
    assert.equal(await page.locator('.account .session button').innerText(), walk.signOut);

    // The form starts with the signed-in nurse ticked, and goes by post.
    await page.goto(base + '/trans.htm');
    assert.equal(await page.locator('#trans').getAttribute('method'), 'post');
    assert.equal(await page.locator('#n-' + ACCOUNT.nurse).isChecked(), true, 'the nurse of the account');
    assert.equal(await page.locator('#correction').isHidden(), true);
    const comment = `Walk ${walk.language} ${Date.now()}`;
    await page.locator('#r-2011').check();
    await page.locator('#s-Check').check();
    await page.locator('#f-cmt').fill(comment);
    const when = await page.locator('#when').inputValue();
    await Promise.all([page.waitForURL(/report\.asp\?entry=/), page.locator('#trans button[type=submit]').click()]);
    const first = new URL(page.url()).searchParams;
    const entry = first.get('entry');
    assert.equal(first.get('outcome'), 'recorded');
    assert.deepEqual([...first.keys()].sort(), ['entry', 'outcome'], 'only the entry in the address');
    assert.equal(await page.locator('[data-outcome=Recorded]').innerText(), walk.recorded);
    assert.match(await page.locator('.report').innerText(), new RegExp(comment));
    assert.match(await page.locator('.report').innerText(), /Room 201-1 Mr\. T\. Okafor/);

    // The correction starts from the entry as it was.
    const correct = page.locator('.report .Journal.Correct a');
    assert.equal(await correct.innerText(), walk.correct);
    await Promise.all([page.waitForURL(/trans\.htm\?corrects=/), correct.click()]);
    assert.equal(new URL(page.url()).searchParams.get('corrects'), entry);
    assert.equal(await page.locator('h1').innerText(), walk.correctTitle);
    assert.equal(await page.locator('#correction').isVisible(), true);
    assert.equal(await page.locator('input[name=corrects]').inputValue(), entry);
    assert.equal(await page.locator('#r-2011').isChecked(), true);
    assert.equal(await page.locator('#s-Check').isChecked(), true);
    assert.equal(await page.locator('#n-' + ACCOUNT.nurse).isChecked(), true);
    assert.equal(await page.locator('#f-cmt').inputValue(), comment);
    assert.equal(await page.locator('#when').inputValue(), when);
    // Not without a reason.
    await page.locator('#trans button[type=submit]').click();
    await page.waitForTimeout(200);
    assert.match(page.url(), /trans\.htm\?corrects=/);
    assert.equal(await page.locator('#e-reason').innerText(), walk.reasonMissing);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'reason');
    const reason = 'Wrong resident ' + walk.language;
    await page.locator('#reason').fill(reason);
    await page.locator('#r-2011').uncheck();
    await page.locator('#r-2021').check();
    await Promise.all([page.waitForURL(/report\.asp\?entry=/), page.locator('#trans button[type=submit]').click()]);
    const second = new URL(page.url()).searchParams;
    assert.notEqual(second.get('entry'), entry, 'the correction is an entry of its own');
    assert.equal(second.get('outcome'), 'recorded');
    assert.equal(await page.locator('[data-outcome=Recorded]').isVisible(), true);
    const corrects = page.locator('.report .Journal.Corrects');
    assert.equal(await corrects.innerText(), `${walk.corrects}${entry}. ${walk.reason}: ${reason}`);
    assert.match(await page.locator('.report').innerText(), /Room 202-1 Mr\. L\. Brink/);

    // The journal shows both: the original struck through, with the way to its correction.
    await page.goto(base + '/journal.htm');
    const headings = await page.locator('table.Journal th').allInnerTexts();
    assert.deepEqual(headings.slice(-2), [walk.signedBy, walk.workstation]);
    const rows = page.locator('table.Journal tr', { hasText: comment });
    assert.equal(await rows.count(), 2);
    const original = page.locator('table.Journal tr.Corrected', { hasText: comment });
    assert.equal(await original.count(), 1);
    assert.match(await original.locator('del').first().evaluate((e) => getComputedStyle(e).textDecorationLine), /line-through/);
    const link = original.locator('td:first-child > a');
    assert.equal(await link.innerText(), walk.corrected);
    assert.match(await link.getAttribute('href'), new RegExp('entry=' + second.get('entry') + '$'));
    const correction = page.locator('table.Journal tr:not(.Corrected)', { hasText: comment });
    const details = await correction.locator('td:nth-child(6)').innerText();
    assert.match(details, new RegExp(`^${walk.correctsLabel}: ${entry}`));
    assert.match(details, new RegExp(`${walk.reason}: ${reason}`));

    // On a phone the session bar stays within the width.
    await page.setViewportSize(PHONE);
    for (const name of ['journal.htm', 'trans.htm']) {
      await page.goto(base + '/' + name);
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= PHONE.width, `${name} at ${PHONE.width} px is ${width} px wide`);
      await page.screenshot({ path: path.join(screenshots, `signed-${name.replace('.', '_')}-${walk.language}-${PHONE.width}.png`),
                              style: '.actions { position: static; }' });
    }

    await Promise.all([page.waitForURL(/\/signin/), page.locator('.account .session button').click()]);
    assert.equal(await page.locator('[data-signin=SignedOut]').isVisible(), true);
    await page.goto(base + '/journal.htm');
    assert.match(new URL(page.url()).pathname, /^\/signin/, 'signed out, the journal asks for the sign-in');
    assert.equal(await page.locator('table.Journal').count(), 0);
    assert.equal(await page.locator('[data-signin=Required]').isVisible(), true);

    // Nothing the nurse typed went into an address.
    const leaked = addresses.filter((a) => a.includes('Walk') || a.includes('Wrong') ||
                                           /[?&](Time|By|For|Svc|cmt|reason)=/.test(a));
    assert.deepEqual(leaked, []);
    await closePage(page);
  });
}

// What a nurse entered is shown again only to the same sign-in: after a sign-out, going back
// finds the form empty and with an id of its own, also where the same account signs in again.
test('signed in: a form left by signing out is not shown again', async (t) => {
  const signed = await signedServer();
  if (!signed) {
    t.skip('no server with sign-in on (--signin-base)');
    return;
  }
  const base = signed.base;
  for (const again of [false, true]) {
    const page = await openPage('en-US');
    const signIn = async () => {
      await page.locator('#name').fill(ACCOUNT.name);
      await page.locator('#password').fill(ACCOUNT.password);
      await Promise.all([page.waitForNavigation(), page.locator('#signin button[type=submit]').click()]);
    };
    await page.goto(base + '/signin?next=%2Fen-US%2Ftrans.htm');
    await signIn();
    assert.equal(new URL(page.url()).pathname, '/en-US/trans.htm');
    const comment = `Left by signing out ${again} ${Date.now()}`;
    await page.locator('#r-2112').check();
    await page.locator('#f-cmt').fill(comment);
    const tid = await page.locator('input[name=tid]').inputValue();
    await Promise.all([page.waitForURL(/report\.asp\?entry=/), page.locator('#trans button[type=submit]').click()]);
    await Promise.all([page.waitForURL(/\/signin/), page.locator('.account .session button').click()]);
    if (again) await signIn();
    for (let i = 0; i < 5 && !/\/trans\.htm/.test(page.url()); i++) await page.goBack();
    assert.equal(new URL(page.url()).pathname, '/en-US/trans.htm', 'back at the form');
    const state = again ? 'in again' : 'out';
    assert.equal(await page.locator('#f-cmt').inputValue(), '', `the comment is gone (signed ${state})`);
    assert.equal(await page.locator('#r-2112').isChecked(), false, 'and so is the resident');
    assert.notEqual(await page.locator('input[name=tid]').inputValue(), tid, 'a new transaction');
    if (again) assert.equal(await page.locator('#n-' + ACCOUNT.nurse).isChecked(), true, 'the nurse of the account');
    await closePage(page);
  }
});

// The sign-in page, asked for to be shown, follows the language chosen; as the answer to a
// sign-in sent by post it stays as it is, so nothing the nurse sent is sent again.
test('signed in: the sign-in page follows the language chosen, and a sign-in sent is not sent again', async (t) => {
  const signed = await signedServer();
  if (!signed) {
    t.skip('no server with sign-in on (--signin-base)');
    return;
  }
  const page = await openPage('de-DE');
  await page.context().addCookies([{ name: 'pelmora_language', value: 'fr-FR', url: signed.base }]);
  const signIns = [];
  page.on('request', (r) => { if (r.isNavigationRequest() && /\/signin/.test(r.url())) signIns.push(r.method()); });
  await page.goto(signed.base + '/signin?next=%2Fen-US%2Fcodes.htm');
  await page.waitForURL(signed.base + '/fr-FR/signin.htm?next=%2Fen-US%2Fcodes.htm');
  assert.equal(await page.locator('h1').innerText(), 'Connexion');
  signIns.length = 0;
  await page.locator('#name').fill(ACCOUNT.name);
  await page.locator('#password').fill('not the password');
  await Promise.all([page.waitForNavigation(), page.locator('#signin button[type=submit]').click()]);
  await page.waitForLoadState('load');
  assert.equal(new URL(page.url()).pathname, '/signin');
  assert.equal(await page.locator('[data-signin=Failed]').isVisible(), true);
  assert.deepEqual(signIns, ['POST'], 'the sign-in is sent once, and the page it answers with stays');
  await closePage(page);
});

// The browser's back-forward cache keeps a page whole and shows it again without running it
// (the test browser has it off unless asked). A form kept so across a sign-out is not shown
// to the next sign-in: it is asked for again and comes back empty.
test('signed in: a form the browser kept whole is not shown again after signing out', async (t) => {
  const signed = await signedServer();
  if (!signed) {
    t.skip('no server with sign-in on (--signin-base)');
    return;
  }
  const caching = await chromium.launch({
    executablePath: findChromium(), ignoreDefaultArgs: ['--disable-back-forward-cache'],
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--no-first-run', '--disable-sync'],
  });
  try {
    const context = await caching.newContext({ extraHTTPHeaders: { 'Accept-Language': 'en-US' } });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(signed.base + '/signin?next=%2Fen-US%2Ftrans.htm');
    await page.locator('#name').fill(ACCOUNT.name);
    await page.locator('#password').fill(ACCOUNT.password);
    await Promise.all([page.waitForURL(/\/en-US\/trans\.htm/), page.locator('#signin button[type=submit]').click()]);
    await page.evaluate(() => { window.keptWhole = true; });
    const comment = 'Kept whole ' + Date.now();
    await page.locator('#r-2092').check();
    await page.locator('#f-cmt').fill(comment);
    await page.locator('#s-Comment').check();
    await page.goto(signed.base + '/en-US/codes.htm');
    await page.goBack();
    assert.equal(await page.evaluate(() => window.keptWhole === true), true, 'the browser keeps pages whole');
    await Promise.all([page.waitForURL(/\/signin/), page.locator('.account .session button').click()]);
    for (let i = 0; i < 5 && !/\/trans\.htm/.test(page.url()); i++) await page.goBack();
    await page.waitForLoadState('load');
    await page.waitForFunction(() => window.keptWhole === undefined, null, { timeout: 10000 })
      .catch(() => assert.fail('the form kept whole across the sign-out was not asked for again'));
    assert.equal(await page.locator('#f-cmt').inputValue(), '');
    assert.equal(await page.locator('#r-2092').isChecked(), false);
    assert.deepEqual(errors, []);
  } finally {
    await caching.close();
  }
});

// The care log over HTTPS, as a ward runs it with its own certificate: a nurse signs in,
// records and reads the report; the session cookie goes only over TLS, and plain HTTP on the
// port is pointed to https:// without a page.
test('over HTTPS: a nurse signs in, records a transaction and reads its report', async (t) => {
  if (option('base')) {
    t.skip('the server is started by the test (not with --base)');
    return;
  }
  const secure = await startServer(path.resolve(option('server')), path.resolve(option('site')), true, true);
  const trusting = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--no-first-run', '--disable-sync',
           '--ignore-certificate-errors-spki-list=' + spkiHash(path.join(secure.folder, 'pelmora-cert.pem'))],
  });
  try {
    const context = await trusting.newContext({ viewport: SCREENS[0], extraHTTPHeaders: { 'Accept-Language': 'en-US' } });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const insecure = [];
    page.on('request', (r) => { if (!r.url().startsWith('https://')) insecure.push(r.url()); });
    await page.goto(secure.base + '/signin?next=%2Fen-US%2Ftrans.htm');
    await page.locator('#name').fill(ACCOUNT.name);
    await page.locator('#password').fill(ACCOUNT.password);
    await Promise.all([page.waitForURL(/\/en-US\/trans\.htm/), page.locator('#signin button[type=submit]').click()]);
    const session = (await context.cookies()).find((c) => c.name === 'pelmora_session');
    assert.ok(session, 'signed in');
    assert.equal(session.secure, true, 'the session cookie is Secure');
    assert.equal(session.httpOnly, true);
    const comment = 'Over TLS ' + Date.now();
    await page.locator('#r-2112').check();
    await page.locator('#f-cmt').fill(comment);
    await Promise.all([page.waitForURL(/report\.asp\?entry=/), page.locator('#trans button[type=submit]').click()]);
    assert.equal(await page.locator('[data-outcome=Recorded]').isVisible(), true);
    await page.screenshot({ path: path.join(screenshots, 'https-report-en-US-1280.png'), fullPage: true });
    await page.goto(secure.base + '/journal.htm');
    assert.equal(await page.locator('table.Journal tr', { hasText: comment }).count(), 1);
    await page.screenshot({ path: path.join(screenshots, 'https-journal-en-US-1280.png'), fullPage: true });
    assert.deepEqual(insecure, [], 'every request of the pages goes over TLS');
    assert.deepEqual(errors, []);

    // Plain HTTP on the port gets a pointer, never a page.
    const plain = await fetch(`http://127.0.0.1:${secure.port}/en-US/trans.htm`, { redirect: 'manual' });
    assert.equal(plain.status, 302);
    assert.equal(plain.headers.get('location'), `https://127.0.0.1:${secure.port}/`);
    assert.match(await plain.text(), /^This port speaks HTTPS only: https:\/\//);
  } finally {
    await trusting.close();
  }
});
