"""The browser half of web_reader_bench.sh: a web folder behind nginx, headless Chromium with a
fresh profile per run; time from navigation to the first page shown, the full-text search from
its start to its last hit, and the bytes of the container nginx sent.
Usage: web_reader_bench.py WWW_FOLDER RUNS PHRASE"""
import pathlib
import statistics
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / 'web' / 'tests'))
from cdp import Chromium  # noqa: E402
from web_test import Server  # noqa: E402


def main():
    www, runs, phrase = pathlib.Path(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    server = Server('nginx', www, www.parent)
    erste, suche, bytes_erste, bytes_suche = [], [], [], []
    try:
        for _ in range(runs):
            vorher = len(server.log.read_text().splitlines()) if server.log.exists() else 0
            with Chromium() as c:
                t0 = time.perf_counter()
                c.oeffnen(server.adresse('doc/index.html'))
                c.warten_bis('document.body.dataset.bereit', 120)
                erste.append((time.perf_counter() - t0) * 1000)
                time.sleep(0.3)
                bytes_erste.append(gesendet(server, vorher))
                vorher = len(server.log.read_text().splitlines())
                t0 = time.perf_counter()
                c.auswerten(f"""(() => {{ pgxLeser.panelUmschalten(); const f = document.getElementById('suchfeld');
                  f.value = {phrase!r}; pgxLeser.feldGeaendert(); pgxLeser.sucheStarten(); }})()""")
                treffer = c.warten_bis('document.body.dataset.sucheFertig', 600)
                suche.append((time.perf_counter() - t0) * 1000)
                time.sleep(0.3)
                bytes_suche.append(gesendet(server, vorher))
    finally:
        server.stop()
    print(f'  browser reader (navigation to page shown):  {statistics.median(erste):6.0f} ms '
          f'(service worker registered in each fresh profile)')
    print(f'  bytes of the container fetched for it:      {statistics.median(bytes_erste):8.0f}')
    print(f'browser reader search for {phrase!r}: {statistics.median(suche):6.0f} ms, {treffer} hits, '
          f'{statistics.median(bytes_suche):.0f} bytes fetched')


def gesendet(server, ab):
    summe = 0
    for zeile in server.log.read_text().splitlines()[ab:]:
        teile = zeile.split()
        if len(teile) >= 3 and '.pgx' in teile[1]:
            summe += int(teile[-1])
    return summe


if __name__ == '__main__':
    main()
