#!/usr/bin/python3
"""Screenshots of the browser reader in headless Chromium: the example as a web folder behind
python3 -m http.server (with its search panel) and as one HTML file from file:.
Usage: bildschirmfotos.py PGX QUELLE ZIELORDNER"""
import base64
import pathlib
import shutil
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from cdp import Chromium  # noqa: E402
from web_test import Server, bereit, laufen, suchen  # noqa: E402


def foto(c, ziel):
    c.befehl('Emulation.setDeviceMetricsOverride', width=1000, height=680, deviceScaleFactor=1, mobile=False)
    daten = c.befehl('Page.captureScreenshot', format='png')['data']
    pathlib.Path(ziel).write_bytes(base64.b64decode(daten))
    print('wrote', ziel)


def main():
    pgx, quelle, ziel = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    tmp = pathlib.Path(tempfile.mkdtemp(prefix='pgx-fotos-'))
    try:
        laufen(pgx, 'build', quelle / 'examples/example.pgj', '--web', tmp / 'www' / 'tour')
        laufen(pgx, 'build', quelle / 'examples/example.pgj', '--html', tmp / 'tour.html')
        server = Server('python', tmp / 'www', tmp)
        try:
            with Chromium() as c:
                c.befehl('Emulation.setDeviceMetricsOverride', width=1000, height=680, deviceScaleFactor=1, mobile=False)
                c.oeffnen(server.adresse('tour/index.html'))
                bereit(c)
                suchen(c, 'picture')
                foto(c, ziel / 'web-hosted.png')
        finally:
            server.stop()
        with Chromium() as c:
            c.befehl('Emulation.setDeviceMetricsOverride', width=1000, height=680, deviceScaleFactor=1, mobile=False)
            c.oeffnen((tmp / 'tour.html').as_uri())
            bereit(c)
            c.auswerten("pgxLeser.spracheWaehlen(1)")
            c.auswerten("pgxLeser.linkKlick('?7', '_top', null)")
            c.warten_bis("document.title === 'Frames'")
            foto(c, ziel / 'web-onefile.png')
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == '__main__':
    main()
