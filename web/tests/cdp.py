"""A small client of Chromium's DevTools protocol for the reader's browser tests: starts a
headless Chromium with a fresh profile, opens pages and evaluates expressions in them."""
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.request

import websocket  # Debian's python3-websocket


def freier_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class Chromium:
    def __init__(self, extra=()):
        self.profil = tempfile.mkdtemp(prefix='pgx-chromium-')
        self.port = freier_port()
        programm = shutil.which('chromium') or '/usr/bin/chromium'
        self.prozess = subprocess.Popen(
            [programm, '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
             '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--disable-dev-shm-usage', f'--user-data-dir={self.profil}',
             f'--remote-debugging-port={self.port}', *extra, 'about:blank'],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ende = time.time() + 30
        while True:
            try:
                seiten = json.load(urllib.request.urlopen(f'http://127.0.0.1:{self.port}/json/list', timeout=2))
                seite = next(p for p in seiten if p['type'] == 'page')
                break
            except Exception:
                if time.time() > ende:
                    raise RuntimeError('chromium did not start')
                time.sleep(0.2)
        self.ws = websocket.create_connection(seite['webSocketDebuggerUrl'], timeout=60, suppress_origin=True)
        self.nummer = 0
        self.ereignisse = []
        self.befehl('Runtime.enable')
        self.befehl('Page.enable')

    def befehl(self, methode, **parameter):
        self.nummer += 1
        nummer = self.nummer
        self.ws.send(json.dumps({'id': nummer, 'method': methode, 'params': parameter}))
        while True:
            antwort = json.loads(self.ws.recv())
            if antwort.get('id') == nummer:
                if 'error' in antwort:
                    raise RuntimeError(f'{methode}: {antwort["error"]}')
                return antwort.get('result', {})
            self.ereignisse.append(antwort)

    def auswerten(self, ausdruck, warten=True):
        """The value of a JavaScript expression in the page (promises awaited)."""
        r = self.befehl('Runtime.evaluate', expression=ausdruck, awaitPromise=warten, returnByValue=True)
        if 'exceptionDetails' in r:
            raise RuntimeError(f'{ausdruck}: {r["exceptionDetails"]}')
        return r['result'].get('value')

    def oeffnen(self, adresse):
        self.befehl('Page.navigate', url=adresse)

    def warten_bis(self, ausdruck, sekunden=30):
        """Waits until the expression is truthy and returns its value."""
        ende = time.time() + sekunden
        letzter = None
        while time.time() < ende:
            try:
                wert = self.auswerten(ausdruck)
                if wert:
                    return wert
                letzter = wert
            except RuntimeError as f:
                letzter = str(f)
            time.sleep(0.1)
        raise AssertionError(f'timed out waiting for {ausdruck} (last: {letzter})')

    def konsole(self):
        return [e['params'] for e in self.ereignisse if e.get('method') in ('Runtime.consoleAPICalled', 'Runtime.exceptionThrown')]

    def schliessen(self):
        try:
            self.ws.close()
        except Exception:
            pass
        self.prozess.terminate()
        try:
            self.prozess.wait(10)
        except subprocess.TimeoutExpired:
            self.prozess.kill()
        shutil.rmtree(self.profil, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *a):
        self.schliessen()
