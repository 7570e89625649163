#!/usr/bin/python3
"""Tests of the browser reader in headless Chromium:
  daten      the generated data modules are up to date, every module is in module.txt
  gehostet   a web folder behind python3 -m http.server: example, a style sheet site, a real
             documentation package: start page, framed page, a style sheet's "?N", a picture,
             the search (same hits as the viewer's core)
  nginx      the same web folders behind nginx
  einedatei  the one-file output opened from file:, and the size limit
  defekt     damaged and hostile containers give the viewer's reports, in the page too
  regeln     start parameter, frame rewriting, link commands and decisions, passwords, texts
  differenz  the viewer's core and the reader on the same containers: members, titles, hits
  bereiche   opening a page of a 100 MB container fetches less than 1 MB (nginx's log)
Run by ctest: web_test.py TEIL --pgx PGX --vergleich WEB_VERGLEICH --feindlich FEINDLICH --quelle SRC"""
import argparse
import json
import os
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from cdp import Chromium, freier_port  # noqa: E402

PHRASEN = ['Müller', 'über', 'picture', 'frames', 'valgrind', 'Memcheck', 'the', 'sqlite', 'Größe', 'ÄRGER']
TEXT_DEFEKT = 'The Pagora file is defective.\nPlease turn to the producer of the file.'
fehler = []


def pruefen(bedingung, text):
    print(('ok   ' if bedingung else 'FAIL ') + text, flush=True)
    if not bedingung:
        fehler.append(text)


def laufen(*befehl, **kw):
    r = subprocess.run([str(b) for b in befehl], capture_output=True, text=True, **kw)
    if r.returncode != 0:
        raise RuntimeError(f'{befehl}: {r.returncode}\n{r.stdout}\n{r.stderr}')
    return r.stdout


class Umgebung:
    def __init__(self, a):
        self.a = a
        self.tmp = pathlib.Path(tempfile.mkdtemp(prefix='pgx-web-'))
        self.quelle = pathlib.Path(a.quelle)

    def bauen(self, eingabe, art, ziel, *weitere):
        laufen(self.a.pgx, 'build', eingabe, f'--{art}', ziel, *weitere)
        return pathlib.Path(ziel)

    def container(self, eingabe, ziel, *weitere):
        laufen(self.a.pgx, 'build', eingabe, '-o', ziel, *weitere)
        return pathlib.Path(ziel)

    # ---- sites ----

    def stil_site(self):
        """A small site with a style sheet that names a picture and a font by "?N" once built."""
        d = self.tmp / 'stil'
        (d / 'css').mkdir(parents=True, exist_ok=True)
        png = b'\x89PNG\r\n\x1a\n' + bytes.fromhex(
            '0000000d49484452000000100000001008020000009091683600000015494441547801'
            '63fcff9f0115c02ac62aa62ac64a9204007c3e0ffd3b8ed6c30000000049454e44ae426082')
        (d / 'css' / 'bg.png').write_bytes(png)
        (d / 'css' / 'site.css').write_text('h1 { color: rgb(1, 2, 3); }\n'
                                            'body { background: url(bg.png) repeat; }\n', encoding='utf-8')
        (d / 'index.htm').write_text(
            '<html><head><title>Style &amp; Co</title><link rel="stylesheet" href="css/site.css"></head>'
            '<body><h1 id="k">Heading</h1><p>Ein Müller mahlt &uuml;ber Nacht. <a href="zwei.htm#Unten">Zwei</a></p>'
            '<p><a href="rahmen.htm">Rahmen</a></p></body></html>', encoding='utf-8')
        (d / 'zwei.htm').write_bytes(
            '<html><head><meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">'
            '<title>Gr&ouml;&szlig;e &#x263A;</title></head><body><p>Größe und ÄRGER</p>'
            '<p style="margin-top:3000px"><a name="unten">unten</a></p></body></html>'.encode('cp1252'))
        (d / 'rahmen.htm').write_text(
            '<html><head><title>Rahmen</title></head><frameset cols="30%,*">'
            '<frame name="links" src="zwei.htm"><frame name="rechts" src="index.htm"></frameset></html>',
            encoding='utf-8')
        return d / 'index.htm'

    def echte_site(self):
        index = pathlib.Path('/usr/share/doc/valgrind/html/index.html')
        return index if index.exists() else None

    def gross_site(self):
        d = self.tmp / 'gross'
        d.mkdir(exist_ok=True)
        (d / 'index.htm').write_text('<html><head><title>Big</title></head><body><h1>Big</h1>'
                                     '<p><a href="big.dat">100 MB</a> <a href="page.htm">page</a></p>'
                                     '<img src="p.gif"></body></html>', encoding='utf-8')
        (d / 'page.htm').write_text('<html><head><title>Page</title></head><body>page</body></html>', encoding='utf-8')
        shutil.copy(self.quelle / 'examples/site/images/compass.gif', d / 'p.gif')
        with open(d / 'big.dat', 'wb') as f:
            for _ in range(100):
                f.write(random.randbytes(1 << 20))
        return d / 'index.htm'

    def aufraeumen(self):
        shutil.rmtree(self.tmp, ignore_errors=True)


class Server:
    """python3 -m http.server or nginx over a folder, with its request log."""

    def __init__(self, art, ordner, tmp):
        self.port = freier_port()
        self.art = art
        self.log = tmp / f'{art}-{self.port}.log'
        if art == 'python':
            self.p = subprocess.Popen([sys.executable, '-m', 'http.server', str(self.port), '--bind', '127.0.0.1',
                                       '--directory', str(ordner)], stdout=subprocess.DEVNULL,
                                      stderr=open(self.log, 'w'))
        else:
            prefix = tmp / f'nginx-{self.port}'
            prefix.mkdir()
            conf = prefix / 'nginx.conf'
            conf.write_text(f'''
daemon off; worker_processes 1; pid {prefix}/nginx.pid; error_log {prefix}/error.log;
{"user root;" if os.geteuid() == 0 else ""}
events {{ worker_connections 64; }}
http {{
  types {{ text/html html htm; text/javascript js; text/css css; application/octet-stream pgx; }}
  log_format bytes '$request $status $body_bytes_sent';
  access_log {self.log} bytes;
  client_body_temp_path {prefix}/b; proxy_temp_path {prefix}/p; fastcgi_temp_path {prefix}/f;
  uwsgi_temp_path {prefix}/u; scgi_temp_path {prefix}/s;
  server {{ listen 127.0.0.1:{self.port}; root {ordner}; }}
}}''')
            self.p = subprocess.Popen(['nginx', '-p', str(prefix), '-c', str(conf)], stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        ende = time.time() + 15
        import socket
        while time.time() < ende:
            try:
                socket.create_connection(('127.0.0.1', self.port), 0.5).close()
                return
            except OSError:
                time.sleep(0.1)
        raise RuntimeError(f'{art} did not start')

    def adresse(self, pfad=''):
        return f'http://127.0.0.1:{self.port}/{pfad}'

    def stop(self):
        self.p.terminate()
        try:
            self.p.wait(10)
        except subprocess.TimeoutExpired:
            self.p.kill()


def bereit(c, sekunden=60):
    return c.warten_bis("document.body.dataset.bereit || document.body.dataset.meldung", sekunden)


def ansicht(c, ausdruck):
    """An expression over the shown document `d`."""
    return c.auswerten(f"(() => {{ const d = document.getElementById('ansicht').contentDocument; return {ausdruck}; }})()")


def zeigen(c, n, ziel='_top'):
    c.auswerten(f"pgxLeser.linkKlick('?{n}', '{ziel}', null)")


def suchen(c, text, gross=False):
    c.auswerten(f"""(() => {{ const p = document.getElementById('panel'); if (p.hidden) pgxLeser.panelUmschalten();
      document.getElementById('grossKlein').checked = {str(gross).lower()};
      const f = document.getElementById('suchfeld'); f.value = {json.dumps(text)}; pgxLeser.feldGeaendert();
      delete document.body.dataset.sucheFertig; pgxLeser.sucheStarten(); }})()""")
    c.warten_bis('document.body.dataset.sucheFertig !== undefined', 120)
    return [int(x) for x in c.auswerten("[...document.querySelectorAll('#ergebnisse li')].map(l => l.dataset.mitglied)")]


def vergleich(u, container, phrasen=PHRASEN):
    return json.loads(laufen(u.a.vergleich, container, *phrasen))


def mitglied_nach_name(v, name):
    return next(i + 1 for i, m in enumerate(v['mitglieder']) if m['name'] == name)


def gehostet_pruefen(u, c, server, ordner, wie):
    """Start page, framed page, style sheet, picture and search of the web folders in `ordner`."""
    # The example: its start page, the frameset with both frames, a picture, the search.
    c.oeffnen(server.adresse('beispiel/index.html'))
    pruefen(bereit(c) == '1', f'{wie}: the example opens')
    pruefen(c.auswerten('document.title') == 'A short tour', f'{wie}: the example\'s title')
    pruefen(c.auswerten('pgxLeser.dienst') is True, f'{wie}: the service worker answers "?N"')
    v = vergleich(u, ordner / 'beispiel' / 'beispiel.pgx')
    rahmen = mitglied_nach_name(v, 'FRAMESET.HTM')
    zeigen(c, rahmen)
    c.warten_bis("(() => { const d = document.getElementById('ansicht').contentDocument; const f = d && d.querySelectorAll('frame'); "
                 "return f && f.length === 2 && [...f].every(x => x.contentDocument && x.contentDocument.body && x.contentDocument.body.innerText.length > 10); })()")
    pruefen(True, f'{wie}: the framed page shows both frames')
    bilder = mitglied_nach_name(v, 'PICTURES.HTM')
    zeigen(c, bilder)
    breiten = c.warten_bis("(() => { const d = document.getElementById('ansicht').contentDocument; "
                           "const i = d && [...d.images]; return i && i.length && i.every(x => x.complete && x.naturalWidth > 0) && i.map(x => x.naturalWidth); })()")
    pruefen(len(breiten) >= 2, f'{wie}: the pictures show ({breiten})')
    treffer = suchen(c, 'picture')
    pruefen(treffer == v['treffer']['picture'], f'{wie}: search hits {treffer} = viewer {v["treffer"]["picture"]}')
    # The style sheet site: the sheet's colour and its picture by "?N", and an anchor in another page.
    c.oeffnen(server.adresse('stil/index.html'))
    pruefen(bereit(c) == '1', f'{wie}: the style sheet site opens')
    farbe = c.warten_bis("(() => { const d = document.getElementById('ansicht').contentDocument; const h = d && d.querySelector('h1'); "
                         "return h && getComputedStyle(h).color === 'rgb(1, 2, 3)' && getComputedStyle(d.body).backgroundImage; })()")
    pruefen('?' in farbe, f'{wie}: the style sheet applies and names its picture as "?N" ({farbe[:60]})')
    geladen = c.auswerten(f"new Promise(r => {{ const i = new Image(); i.onload = () => r(i.naturalWidth); i.onerror = () => r(0); "
                          f"i.src = {json.dumps(farbe[5:-2])}; }})")
    pruefen(geladen == 16, f'{wie}: the style sheet\'s picture loads ({geladen})')
    c.auswerten("document.getElementById('ansicht').contentDocument.querySelector('a').click()")
    c.warten_bis("document.title.startsWith('Größe')")
    pruefen(c.auswerten("document.getElementById('ansicht').contentWindow.scrollY") > 1000,
            f'{wie}: a member link with an anchor scrolls to it (any case)')
    c.auswerten('history.back()')
    c.warten_bis("document.title === 'Style & Co'")
    pruefen(True, f'{wie}: Back returns through the browser\'s history')
    # The real documentation package.
    if (ordner / 'echt' / 'index.html').exists():
        c.oeffnen(server.adresse('echt/index.html'))
        pruefen(bereit(c) == '1', f'{wie}: the real documentation opens')
        v = vergleich(u, ordner / 'echt' / 'echt.pgx')
        pruefen(c.auswerten('document.title') == v['titel'][str(2)], f'{wie}: its title is the viewer\'s')
        treffer = suchen(c, 'Memcheck')
        pruefen(treffer == v['treffer']['Memcheck'] and len(treffer) > 3,
                f'{wie}: its search finds {len(treffer)} pages as the viewer does')
        stil = ansicht(c, "[...d.styleSheets].map(s => s.cssRules.length).reduce((a, b) => a + b, 0)")
        pruefen(stil > 5, f'{wie}: its style sheet is applied ({stil} rules)')
        if wie == 'nginx':
            # The container is built again on the server: the next page read by range is from
            # another file, which the reader notices and opens again from its start.
            vorher = c.auswerten('document.body.dataset.geoeffnet')
            u.bauen(u.echte_site(), 'web', ordner / 'echt', '--types', 'auto')
            letzte = max(int(n) for n in v['titel'])
            zeigen(c, letzte)
            c.warten_bis(f"document.body.dataset.geoeffnet !== '{vorher}' && document.body.dataset.bereit", 30)
            pruefen(c.auswerten('document.title') == v['titel']['2'] and not c.auswerten('document.body.dataset.meldung'),
                    f'{wie}: a container rebuilt on the server is opened again, not mixed')


def web_ordner(u):
    ordner = u.tmp / 'wurzel'
    ordner.mkdir()
    u.bauen(u.quelle / 'examples/example.pgj', 'web', ordner / 'beispiel')
    u.bauen(u.stil_site(), 'web', ordner / 'stil', '--types', 'css,png')
    echt = u.echte_site()
    if echt:
        u.bauen(echt, 'web', ordner / 'echt', '--types', 'auto')
    else:
        print('note: /usr/share/doc/valgrind/html is missing; the real package is left out')
    return ordner


def teil_gehostet(u, art):
    ordner = web_ordner(u)
    server = Server(art, ordner, u.tmp)
    try:
        with Chromium() as c:
            gehostet_pruefen(u, c, server, ordner, art)
    finally:
        server.stop()


def teil_einedatei(u):
    html = u.bauen(u.quelle / 'examples/example.pgj', 'html', u.tmp / 'tour.html')
    v = vergleich(u, u.container(u.quelle / 'examples/example.pgj', u.tmp / 'tour.pgx'))
    with Chromium() as c:
        c.oeffnen(html.as_uri())
        pruefen(bereit(c) == '1', 'one file: opens from file:')
        pruefen(c.auswerten('document.title') == 'A short tour', 'one file: the start page\'s title')
        zeigen(c, mitglied_nach_name(v, 'PICTURES.HTM'))
        breiten = c.warten_bis("(() => { const d = document.getElementById('ansicht').contentDocument; "
                               "const i = d && [...d.images]; return i && i.length && i.every(x => x.complete && x.naturalWidth > 0) && i.length; })()")
        pruefen(breiten >= 2, 'one file: the pictures show')
        zeigen(c, mitglied_nach_name(v, 'FRAMESET.HTM'))
        c.warten_bis("(() => { const d = document.getElementById('ansicht').contentDocument; const f = d && d.querySelectorAll('frame'); "
                     "return f && f.length === 2 && [...f].every(x => x.contentDocument && x.contentDocument.body && x.contentDocument.body.innerText.length > 10); })()")
        pruefen(True, 'one file: the framed page shows both frames')
        treffer = suchen(c, 'picture')
        pruefen(treffer == v['treffer']['picture'], f'one file: the search in a worker finds {treffer}')
    # Above the limit the build refuses, says why and leaves nothing behind.
    gross = u.gross_site()
    r = subprocess.run([u.a.pgx, 'build', gross, '--html', u.tmp / 'gross.html', '--types', 'dat,gif'],
                       capture_output=True, text=True)
    pruefen(r.returncode != 0 and 'one HTML file holds at most' in r.stderr and not (u.tmp / 'gross.html').exists()
            and not list(u.tmp.glob('gross.html*')), f'one file: a 100 MB site is refused ({r.stderr.strip()[:120]})')


def beschaedigt(u):
    """Damaged copies of the example and the hostile containers: (name, path)."""
    original = u.container(u.quelle / 'examples/example.pgj', u.tmp / 'heil.pgx').read_bytes()
    d = u.tmp / 'defekt'
    d.mkdir(exist_ok=True)
    faelle = {}
    def fall(name, daten):
        (d / name).write_bytes(bytes(daten))
        faelle[name] = d / name
    def kippen(pos):
        b = bytearray(original)
        b[pos] ^= 0x5A
        return b
    tabelle = int(original[7:17])
    # Where the start page (member 2) lies, from pgx's listing of the member table.
    liste = laufen(u.a.pgx, 'inspect', u.tmp / 'heil.pgx')
    start = next(int(z.split()[1]) for z in liste.splitlines() if z.split()[:1] == ['2'] and z.strip().endswith('.HTM'))
    fall('kopf_gekippt.pgx', kippen(40))
    fall('pruefsumme_gekippt.pgx', kippen(7 + 390))
    fall('tabelle_gekippt.pgx', kippen(tabelle + 20))
    fall('anfang_keine_zahl.pgx', original[:8] + b'x' + original[9:])
    fall('start_gekippt.pgx', kippen(start + 100))
    fall('ende_gekippt.pgx', kippen(tabelle - 1000))
    fall('mitglied_gekippt.pgx', kippen(500))
    fall('format_b.pgx', original[:6] + b'B' + original[7:])
    fall('version_3.pgx', original[:5] + b'3' + original[6:])
    fall('leer.pgx', b'')
    fall('kein_container.pgx', b'<html>no container</html>' * 20)
    for schnitt in (3, 7, 200, 399, len(original) // 2, tabelle + 5, len(original) - 1):
        fall(f'geschnitten_{schnitt}.pgx', original[:schnitt])
    zufall = random.Random(28)
    for i in range(8):
        fall(f'zufall_{i}.pgx', kippen(zufall.randrange(7, len(original))))
    feindlich = u.tmp / 'feindlich'
    laufen(u.a.feindlich, feindlich, '200')
    laufen(u.a.feindlich, feindlich)
    for name in ('bomb.pgx', 'frames_self.pgx', 'frames_pair.pgx', 'links_200.pgx'):
        faelle[name] = feindlich / name
    return faelle


JS_LESEN = """async (adresse, phrasen) => {
  const [{ Container }, { DateiQuelle }, { crc32 }, suche, { seiteDekodieren }, { istSuchbar }] = await Promise.all([
    import('./container.js'), import('./quelle.js'), import('./codec.js'), import('./suche.js'),
    import('./zeichensatz.js'), import('./dateiarten.js')]);
  const meldung = (f) => f && f.art ? (f.art === 'FehlerAnzeigen' ? { art: f.art, ort: f.ort } : { art: f.art })
                                    : { art: 'JS', text: String(f && f.stack || f) };
  const blob = await (await fetch(adresse)).blob();
  const aus = {};
  let c;
  try { c = await Container.oeffnen(new DateiQuelle(blob, 'x.pgx')); } catch (f) { aus.meldung = meldung(f); return aus; }
  aus.mitglieder = []; aus.titel = {}; aus.treffer = {};
  const seiten = [];
  const start = Number(c.kopf.StartNummer.trim());
  for (let n = 1; n <= c.mitglieder; n++) {
    const m = { name: c.dateiName(n) };
    try {
      const bytes = await c.DateiLaden(n);
      m.groesse = bytes.length;
      m.crc = crc32(bytes).toString(16).toUpperCase().padStart(8, '0');
      if (n >= start && istSuchbar(c.dateiName(n))) {
        const text = seiteDekodieren(bytes);
        aus.titel[String(n)] = suche.seitenTitel(text);
        seiten.push([n, text]);
      }
    } catch (f) { m.meldung = meldung(f); }
    aus.mitglieder.push(m);
  }
  for (const p of phrasen) {
    for (const gross of [false, true]) {
      const muster = new suche.SuchMuster(p.trim(), gross);
      aus.treffer[p + (gross ? '|gross' : '')] = seiten.filter(([, t]) => muster.enthaelt(t)).map(([n]) => n);
    }
  }
  return aus;
}"""


def js_lesen(c, adresse, phrasen=PHRASEN):
    return c.auswerten(f'({JS_LESEN})({json.dumps(adresse)}, {json.dumps(phrasen)})')


def vergleichen(name, v, j):
    gleich = v == j
    if not gleich:
        for k in sorted(set(v) | set(j)):
            if v.get(k) != j.get(k):
                print(f'  {name}: {k}: viewer {json.dumps(v.get(k), ensure_ascii=False)[:400]}')
                print(f'  {name}: {k}: reader {json.dumps(j.get(k), ensure_ascii=False)[:400]}')
    pruefen(gleich, f'{name}: the reader reads as the viewer\'s core')


def teil_defekt(u):
    faelle = beschaedigt(u)
    ordner = u.tmp / 'wurzel'
    u.bauen(u.quelle / 'examples/example.pgj', 'web', ordner)
    for name, pfad in faelle.items():
        shutil.copy(pfad, ordner / name)
    server = Server('python', ordner, u.tmp)
    try:
        with Chromium() as c:
            c.oeffnen(server.adresse('index.html'))
            bereit(c)
            for name in faelle:
                vergleichen(name, vergleich(u, ordner / name, ['tour']), js_lesen(c, name, ['tour']))
            # In the window: a damaged header and a damaged start page show the viewer's text.
            for name, art in (('kopf_gekippt.pgx', 'DefektAnzeigen'), ('start_gekippt.pgx', 'DefektAnzeigen'),
                              ('format_b.pgx', 'KeineDateiAnzeigen')):
                c.auswerten(f"""(async () => {{ const q = await import('./quelle.js');
                  const b = await (await fetch('{name}')).blob();
                  document.getElementById('meldung').close();
                  await pgxLeser.oeffnen(new q.DateiQuelle(b, '{name}'), ''); }})()""")
                c.warten_bis('document.body.dataset.meldung')
                text = c.auswerten("document.getElementById('meldungText').textContent")
                erwartet = TEXT_DEFEKT if art == 'DefektAnzeigen' else f'The file "{name}" is not a Pagora-file !!!'
                pruefen(c.auswerten('document.body.dataset.meldung') == art and text == erwartet,
                        f'{name}: the window shows "{text[:50]}"')
                pruefen(ansicht(c, "d.body ? d.body.innerText : ''") == '', f'{name}: nothing of it is shown')
    finally:
        server.stop()


def teil_differenz(u):
    ordner = u.tmp / 'wurzel'
    u.bauen(u.quelle / 'examples/example.pgj', 'web', ordner)
    container = {
        'beispiel.pgx': u.container(u.quelle / 'examples/example.pgj', ordner / 'beispiel.pgx'),
        'stil.pgx': u.container(u.stil_site(), ordner / 'stil.pgx', '--types', 'css,png'),
    }
    # Generated pages: charsets, references, case and tags.
    g = u.tmp / 'erzeugt'
    g.mkdir()
    zufall = random.Random(7)
    woerter = ['Müller', 'MÜLLER', 'm&uuml;ller', 'M&Uuml;LLER', 'M&#252;ller', 'm&#00252;ller', 'über', '&Uuml;ber',
               'Größe', 'GRÖSSE', 'ärger', '&Auml;RGER', 'picture', '<b>pic</b>ture', 'the', 'THE', 'Memcheck', 'sqlite']
    links = []
    for i in range(40):
        satz = ' '.join(zufall.choice(woerter) for _ in range(30))
        if i % 3 == 0:
            kopf = '<meta charset="windows-1252">'
            kodierung = 'cp1252'
        elif i % 3 == 1:
            kopf = '<meta http-equiv="Content-Type" content="text/html; charset=utf-8">'
            kodierung = 'utf-8'
        else:
            kopf = ''
            kodierung = 'cp1252'
        titel = zufall.choice(['Gr&ouml;&szlig;e', 'M&uuml;ller &amp; S&ouml;hne', 'Seite', '&#x263A; &#150; x', ''])
        attr = zufall.choice(['', ' title="Müller"', ' alt="über"'])
        seite = f'<html><head>{kopf}<title>{titel} {i}</title></head><body><p{attr}>{satz}</p></body></html>'
        (g / f's{i}.htm').write_bytes(seite.encode(kodierung, errors='xmlcharrefreplace'))
        links.append(f'<a href="s{i}.htm">{i}</a>')
    (g / 'index.htm').write_text('<html><head><title>Erzeugt</title></head><body>' + ' '.join(links) + '</body></html>')
    container['erzeugt.pgx'] = u.container(g / 'index.htm', ordner / 'erzeugt.pgx')
    echt = u.echte_site()
    if echt:
        container['echt.pgx'] = u.container(echt, ordner / 'echt.pgx', '--types', 'auto')
    programme = pathlib.Path(u.a.pgx).parent
    if (programme / 'pagorun').exists():
        # An executable output: the container stands after the viewer program.
        container['programm'] = u.container(u.quelle / 'examples/site/index.htm', ordner / 'programm', '--exe')
    for hilfe in ('HELP.PGX', 'HILFE.PGX'):
        if (programme / hilfe).exists():
            shutil.copy(programme / hilfe, ordner / hilfe)
            container[hilfe] = ordner / hilfe
    server = Server('python', ordner, u.tmp)
    try:
        with Chromium() as c:
            c.oeffnen(server.adresse('index.html'))
            bereit(c)
            for name, pfad in container.items():
                v = vergleich(u, pfad)
                j = js_lesen(c, name)
                vergleichen(name, v, j)
                pruefen(sum(len(t) for t in v.get('treffer', {}).values()) > 0, f'{name}: the phrases find pages')
    finally:
        server.stop()


def teil_bereiche(u):
    ordner = u.tmp / 'wurzel'
    ordner.mkdir()
    web = u.bauen(u.gross_site(), 'web', ordner / 'gross', '--types', 'dat,gif')
    pgx = next(web.glob('*.pgx'))
    pruefen(pgx.stat().st_size > 100_000_000, f'the container holds {pgx.stat().st_size} bytes')
    server = Server('nginx', ordner, u.tmp)
    try:
        with Chromium() as c:
            c.oeffnen(server.adresse('gross/index.html'))
            pruefen(bereit(c) == '1' and c.auswerten('document.title') == 'Big', 'the start page of the big container shows')
            c.warten_bis("(() => { const d = document.getElementById('ansicht').contentDocument; "
                         "return d && d.images.length && d.images[0].complete && d.images[0].naturalWidth > 0; })()")
            zeigen(c, 4)
            c.warten_bis("document.title === 'Page'")
            time.sleep(0.5)
    finally:
        server.stop()
    geholt = 0
    anfragen = 0
    for zeile in server.log.read_text().splitlines():
        teile = zeile.split()
        if len(teile) >= 3 and '.pgx' in teile[1]:
            geholt += int(teile[-1])
            anfragen += 1
    pruefen(0 < geholt < 1_000_000, f'opening two pages fetched {geholt} bytes of the container in {anfragen} requests')


def teil_daten(u):
    web = u.quelle / 'web'
    r = subprocess.run([sys.executable, web / 'erzeugen.py', '--pruefen'], capture_output=True, text=True)
    pruefen(r.returncode == 0, f'texte_daten.js and entitaeten.js are up to date {r.stderr.strip()}')
    liste = [z for z in (web / 'module.txt').read_text().splitlines() if z and not z.startswith('#')]
    module = sorted(p.name for p in web.glob('*.js') if p.name != 'sw.js')
    pruefen(sorted(liste) == module, 'module.txt lists every module of the page')
    # One file holds the modules side by side: no two may declare the same name.
    import re
    namen = {}
    for m in liste:
        for n in re.findall(r'^(?:export )?(?:async )?(?:function\*? ?|const |let |class )([A-Za-z0-9_$]+)',
                            (web / m).read_text(), re.M):
            namen.setdefault(n, []).append(m)
    doppelt = {n: ms for n, ms in namen.items() if len(ms) > 1}
    pruefen(not doppelt, f'no top-level name is declared twice {doppelt}')


REGELN = [
    # The start parameter (StartNummer 2, 20 members, so 21 table entries).
    ("s.startParameterLesen('', 2, 21)", {'mitglied': 2, 'anker': '', 'startRahmen': [], 'startRahmenAktiv': False}),
    ("s.startParameterLesen(' 1 ', 2, 21).mitglied", 2),
    ("s.startParameterLesen('3#part2', 2, 21)", {'mitglied': 4, 'anker': '#part2', 'startRahmen': [], 'startRahmenAktiv': False}),
    ("s.startParameterLesen('25', 2, 21).mitglied", 2),
    ("s.startParameterLesen('0', 2, 21).mitglied", 2),
    ("s.startParameterLesen('!5|2|3#x', 2, 21)", {'mitglied': 6, 'anker': '', 'startRahmen': ['3', '4#x'], 'startRahmenAktiv': True}),
    ("s.startParameterLesen('!5|99|x|', 2, 21).startRahmen", ['', '']),
    ("s.startParameterLesen('!', 2, 21)", {'mitglied': 2, 'anker': '', 'startRahmen': [], 'startRahmenAktiv': True}),
    ("(() => { try { s.startParameterLesen('#a', 2, 21); return 'kein Fehler'; } catch (f) { return [f.art, f.ort]; } })()",
     ['FehlerAnzeigen', 19]),
    # RahmenEinsetzen: in order, IFRAME too, FRAMESET not, one blank only, SRC first.
    ("s.rahmenEinsetzen('<FRAMESET><frame src=\"a.htm\"><FRAME  SRC=\"b\"><IFRAME SRC=\"c\"><FRAME SRC=\"d\">', ['5', '', '7#x'])",
     '<FRAMESET><frame src="?5"><FRAME  SRC="b"><IFRAME SRC=""><FRAME SRC="?7#x">'),
    # Link commands.
    ("[l.befehlLesen('*EXIT'), l.befehlLesen('* exit '), l.befehlLesen('*exits'), l.befehlLesen('*search:Hello World'),"
     " l.befehlLesen('*search'), l.befehlLesen('*Language:1')]",
     [['exit', ''], ['exit', ''], ['', ''], ['search:', 'Hello World'], ['search', ''], ['language:', '1']]),
    # The link handler's decisions.
    ("['#top', '#Top ', '#TOP', '#oben', '?3#part', '?003', '?4', '?5', '*language:1', '*language:9', '*language:x',"
     " 'HTTP://x.org/a.htm', 'mailto:a@b', '*back'].map(t => l.linkAktion(t, u('0')).art)",
     ['NachOben', 'NachOben', 'NachOben', 'AnkerZeigen', 'MitgliedZeigen', 'MitgliedZeigen', 'MitgliedHerunterladen',
      'MitgliedHerunterladen', 'SpracheWaehlen', 'Nichts', 'Nichts', 'Extern', 'Extern', 'Nichts']),
    ("l.linkAktion('?3#part', u('0'))", {'art': 'MitgliedZeigen', 'mitglied': 3, 'anker': 'part'}),
    ("l.linkAktion('?4', u('0'))", {'art': 'MitgliedHerunterladen', 'mitglied': 4, 'name': 'setup.exe'}),
    ("['http://x.org', 'mailto:a@b'].map(t => l.linkAktion(t, u('1')).art)", ['Nichts', 'Nichts']),
    ("(() => { try { l.linkAktion('?99', u('0')); return 'kein Fehler'; } catch (f) { return [f.art, f.ort]; } })()",
     ['FehlerAnzeigen', 21]),
    # Passwords: letters a to z without case, everything else exactly.
    ("[p.passwortStimmt('Abc1', 'aBC1'), p.passwortStimmt('\xc4b', '\xe4b'), p.passwortStimmt('', ''),"
     " p.passwortStimmt('ab', 'ab ')]", [True, False, True, False]),
    # The scripts option: the word among blank-separated words of the reserved field.
    ("[k.skripteErlaubt({ Reserve255: 'scripts' + ' '.repeat(248) }), k.skripteErlaubt({ Reserve255: ' x scripts y' }),"
     " k.skripteErlaubt({ Reserve255: ' '.repeat(255) }), k.skripteErlaubt({ Reserve255: 'noscripts' })]",
     [True, True, False, False]),
    # Every text of the eight languages passes its check; a changed one does not.
    ("(() => { const n = []; for (let i = 0; i < 8; i++) { const sp = new t.Sprache(i);"
     " for (const z of [0, 1, 3, 29, 30, 31, 37, 91, 92, 93]) n.push(sp.SprachText(z).length > 0); } return n.every(x => x); })()", True),
    ("t.Sprache.namen()", ['English', 'Deutsch', 'Español', 'Italiano', 'Français', 'Nederlands', 'Esperanto', 'Português']),
]


def teil_regeln(u):
    ordner = u.tmp / 'wurzel'
    u.bauen(u.quelle / 'examples/example.pgj', 'web', ordner)
    server = Server('python', ordner, u.tmp)
    try:
        with Chromium() as c:
            c.oeffnen(server.adresse('index.html'))
            bereit(c)
            c.auswerten("""(async () => {
              const [s, l, p, k, t] = await Promise.all([import('./start.js'), import('./links.js'), import('./leser.js'),
                import('./kopf.js'), import('./texte.js')]);
              const namen = ['LOGO.GIF', 'INDEX.HTM', 'A.HTM', 'SETUP.EXE', 'B.PNG'];
              window.regeln = { s, l, p, k, t, u: (extern) => ({
                kopf: { StartNummer: ' 2', EinschraenkungenExterneLinks: extern, EinschraenkungenSuchen: '0',
                        VolltextsucheAktivieren: '0', EinschraenkungenDrucken: '0' },
                container: { mitglieder: 20, dateiName: (n) => namen[n - 1] ?? 'X.HTM' },
                zurueckAktiv: false, vorwaertsAktiv: false, sprachEintraege: 8 }) };
            })()""")
            for ausdruck, erwartet in REGELN:
                wert = c.auswerten(f'(() => {{ const {{ s, l, p, k, t, u }} = window.regeln; return {ausdruck}; }})()')
                pruefen(wert == erwartet, f'{ausdruck[:70]} -> {json.dumps(wert, ensure_ascii=False)[:80]}')
    finally:
        server.stop()


def main():
    p = argparse.ArgumentParser()
    p.add_argument('teil')
    p.add_argument('--pgx', required=True)
    p.add_argument('--vergleich', required=True)
    p.add_argument('--feindlich', required=True)
    p.add_argument('--quelle', required=True)
    a = p.parse_args()
    u = Umgebung(a)
    try:
        {'daten': teil_daten, 'gehostet': lambda u: teil_gehostet(u, 'python'), 'nginx': lambda u: teil_gehostet(u, 'nginx'),
         'einedatei': teil_einedatei, 'defekt': teil_defekt, 'differenz': teil_differenz,
         'bereiche': teil_bereiche, 'regeln': teil_regeln}[a.teil](u)
    finally:
        u.aufraeumen()
    if fehler:
        print(f'{len(fehler)} check(s) failed')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
