#!/usr/bin/env python3
"""Writes the reader's two data modules from their sources: texte_daten.js from the viewer's
language table (viewer/core/texts/viewer_texts.txt) and entitaeten.js from the named character
references of HTML 4. With --pruefen it only checks that both files are up to date."""
import html.entities
import json
import pathlib
import sys

HIER = pathlib.Path(__file__).resolve().parent
TEXTE = HIER.parent / 'viewer' / 'core' / 'texts' / 'viewer_texts.txt'


def texte_modul():
    eintraege = []
    for zeile in TEXTE.read_text(encoding='utf-8').split('\n'):
        if not zeile or zeile.startswith('#'):
            continue
        sprache, nummer, tag, text = zeile.split(' ', 3)
        text = text.replace('\\\\', '\0').replace('\\n', '\n').replace('\0', '\\')
        eintraege.append((int(nummer) + 1000 * int(sprache), tag + text))
    eintraege.sort()
    zeilen = ['// The viewer\'s language table (written by erzeugen.py from viewer_texts.txt; do not edit).',
              '// Full number (n + 1000 x language) and the stored text: its 4-character tag, then the text.',
              'export const kTexteDaten = new Map([']
    zeilen += [f'  [{n}, {json.dumps(t, ensure_ascii=False)}],' for n, t in eintraege]
    zeilen += [']);', '']
    return '\n'.join(zeilen)


def entitaeten_modul():
    namen = sorted(html.entities.name2codepoint.items())
    zeilen = ['// The named character references of HTML 4 (written by erzeugen.py; do not edit).',
              'export const kEntitaeten = new Map([']
    zeilen += [f'  [{json.dumps(n)}, {c}],' for n, c in namen]
    zeilen += [']);', '']
    return '\n'.join(zeilen)


def main():
    pruefen = '--pruefen' in sys.argv
    falsch = 0
    for name, inhalt in (('texte_daten.js', texte_modul()), ('entitaeten.js', entitaeten_modul())):
        ziel = HIER / name
        if pruefen:
            if not ziel.exists() or ziel.read_text(encoding='utf-8') != inhalt:
                print(f'{ziel} is out of date: run web/erzeugen.py', file=sys.stderr)
                falsch += 1
        else:
            ziel.write_text(inhalt, encoding='utf-8')
    return 1 if falsch else 0


if __name__ == '__main__':
    sys.exit(main())
