#!/usr/bin/env bash
# The viewer's page as a screen reader gets it: the viewer runs under Xvfb with a session bus and
# the accessibility bus, and a client on that bus (pyatspi) must find the page's heading. Nothing
# here tells the viewer to expose its pages: it must do so by itself.
# Usage: zugang_atspi_test.sh PAGORUN PGX PROJECT HEADING
set -euo pipefail
pagorun=$1
pgx=$2
projekt=$3
ueberschrift=$4

for befehl in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$befehl" >/dev/null 2>&1; then
    echo "missing: $befehl (scripts/deps installs it)" >&2
    exit 1
  fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "missing: python3-pyatspi (scripts/deps installs it)" >&2
  exit 1
fi

if [ -z "${ZUGANG_IN_SITZUNG:-}" ]; then
  export ZUGANG_IN_SITZUNG=1
  exec dbus-run-session -- "$0" "$@"
fi

arbeit=$(mktemp -d)
pids=()
aufraeumen() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$arbeit"
}
trap aufraeumen EXIT

# A display of its own.
for nummer in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$nummer" ] && [ ! -e "/tmp/.X$nummer-lock" ]; then break; fi
done
Xvfb ":$nummer" -screen 0 1280x900x24 -nolisten tcp >"$arbeit/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$nummer"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$nummer" ] && break; sleep 0.1; done

# The accessibility bus, switched on as a desktop with a screen reader has it.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$arbeit/bus.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; then break; fi
  sleep 0.1
done
dbus-send --session --type=method_call --dest=org.a11y.Bus /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true

container="$arbeit/site.pgx"
"$pgx" build "$projekt" -o "$container" >/dev/null

export HOME="$arbeit/home" XDG_CONFIG_HOME="$arbeit/home/.config" XDG_CACHE_HOME="$arbeit/home/.cache"
mkdir -p "$XDG_CONFIG_HOME"
unset QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON
QT_QPA_PLATFORM=xcb "$pagorun" "$container" >"$arbeit/pagorun.log" 2>&1 &
pids+=($!)

/usr/bin/python3 - "$ueberschrift" <<'PY'
import sys, time
import pyatspi

gesucht = sys.argv[1]
frist = time.time() + 90

def ueberschriften(knoten, tiefe=0):
    if knoten is None or tiefe > 80:
        return
    try:
        rolle = knoten.getRole()
        kinder = knoten.childCount
    except Exception:
        return
    if rolle == pyatspi.ROLE_HEADING:
        yield knoten
    for i in range(min(kinder, 500)):
        try:
            kind = knoten.getChildAtIndex(i)
        except Exception:
            continue
        yield from ueberschriften(kind, tiefe + 1)

def text_von(knoten):
    name = knoten.name or ""
    if name:
        return name
    try:
        t = knoten.queryText()
        return t.getText(0, t.characterCount)
    except Exception:
        return ""

while time.time() < frist:
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or "pagorun" not in (app.name or "").lower():
            continue
        for h in ueberschriften(app):
            text = text_von(h)
            if gesucht in text:
                merkmale = dict(a.split(":", 1) for a in h.getAttributes() if ":" in a)
                # Qt 6.4's accessibility bridge hands no object attributes on (the level among
                # them); where it does, the level must be the page's.
                if "level" in merkmale and merkmale["level"] != "1":
                    print(f"heading '{text}' with level {merkmale['level']}, not 1", file=sys.stderr)
                    sys.exit(1)
                print(f"found heading '{text}' (level {merkmale.get('level', 'not told by this Qt')})")
                sys.exit(0)
    time.sleep(1)
print(f"no heading '{gesucht}' in the viewer's accessible tree", file=sys.stderr)
sys.exit(1)
PY
