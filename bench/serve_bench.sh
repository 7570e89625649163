#!/usr/bin/env bash
# Serving benchmark, run by hand: pgx serve against nginx on the same machine in the same run.
# The container is SQLite's documentation as Debian installs it (sqlite3-doc); nginx serves the
# same files unpacked on disk with gzip_static and precompressed .gz files beside them. wrk runs
# 2 threads, 64 keep-alive connections, DURATION seconds for each of: a page of about 10 KB with
# gzip accepted, a page of about 200 KB, and a picture (both with gzip accepted too, as browsers
# send it). Prints requests per second, median and 99th-percentile latency, and pgx serve's peak
# resident memory.
# Usage: bench/serve_bench.sh [BUILD_DIR] [DURATION]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
duration=${2:-10}
pgx="$build/bin/pgx"
[ -x "$pgx" ] || { echo "missing $pgx: build it first" >&2; exit 2; }

need=()
for p in sqlite3-doc nginx wrk; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
docs=/usr/share/doc/sqlite3

work=$(mktemp -d)
server_pid=""
nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$pgx" build "$docs/index.html" -o "$work/sqlite.pgx" --types png,gif,jpg,css,js >/dev/null
# pgx list: page number (member = page + 1), name, declared size.
"$pgx" list "$work/sqlite.pgx" > "$work/list"
pick() {  # pick EXTENSIONS TARGET_BYTES: the member whose size is nearest TARGET_BYTES
  awk -v ext="$1" -v want="$2" 'BEGIN { best = -1 }
    { n = split($2, p, "."); e = tolower(p[n]);
      if (index(ext, "," e ",") == 0) next;
      d = $3 - want; if (d < 0) d = -d;
      if (best < 0 || d < best) { best = d; page = $1; name = $2; size = $3 } }
    END { print page + 1, name, size }' "$work/list"
}
read -r m10 name10 size10 < <(pick ",html,htm," 10240)
read -r m200 name200 size200 < <(pick ",html,htm," 204800)
read -r mpic namepic sizepic < <(pick ",png,gif,jpg," 20000)

# The same files, unpacked, with .gz beside them (gzip -6, as the container's deflate level).
mkdir -p "$work/www" "$work/cache"
for m in "$m10:$name10" "$m200:$name200" "$mpic:$namepic"; do
  "$pgx" extract "$work/sqlite.pgx" "${m%%:*}" -o "$work/www/${m#*:}" >/dev/null
  gzip -6 -k -n "$work/www/${m#*:}"
done

"$pgx" serve --quiet --threads 2 --port 0 "$work/sqlite.pgx" 2> "$work/serve.err" &
server_pid=$!
for _ in $(seq 100); do grep -q 'http://' "$work/serve.err" && break; sleep 0.05; done
serve_port=$(sed -n 's#.*http://127.0.0.1:\([0-9]*\)/.*#\1#p' "$work/serve.err")

nginx_port=$(( serve_port + 1 ))
user_line=""; [ "$(id -u)" -eq 0 ] && user_line="user root;"
cat > "$work/nginx.conf" <<CONF
$user_line
daemon off;
worker_processes 2;
pid $work/nginx.pid;
error_log $work/nginx.err;
events { worker_connections 1024; }
http {
  include /etc/nginx/mime.types;
  access_log off;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 1000000;
  client_body_temp_path $work/body;
  proxy_temp_path $work/proxy;
  fastcgi_temp_path $work/fcgi;
  uwsgi_temp_path $work/uwsgi;
  scgi_temp_path $work/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    gzip_static on;
    etag on;
  }
}
CONF
nginx -p "$work/" -c "$work/nginx.conf" &
nginx_pid=$!
sleep 0.5

run() {  # run LABEL URL: requests/s, median, p99 from wrk
  wrk -t2 -c64 -d"${duration}s" --latency -H 'Accept-Encoding: gzip' "$2" > "$work/wrk.out"
  local rps p50 p99
  rps=$(awk '/Requests\/sec/ { print $2 }' "$work/wrk.out")
  p50=$(awk '$1 == "50%" { print $2 }' "$work/wrk.out")
  p99=$(awk '$1 == "99%" { print $2 }' "$work/wrk.out")
  printf '%-34s %12s %10s %10s\n' "$1" "$rps" "$p50" "$p99"
}

printf 'container: %s (%s bytes), wrk -t2 -c64 -d%ss, Accept-Encoding: gzip\n' \
  "$docs/index.html" "$(stat -c %s "$work/sqlite.pgx")" "$duration"
printf '%-34s %12s %10s %10s\n' "" "requests/s" "median" "p99"
for t in "10k:$m10:$name10:$size10" "200k:$m200:$name200:$size200" "pic:$mpic:$namepic:$sizepic"; do
  IFS=: read -r label m name size <<< "$t"
  run "pgx serve   $name ($size B)" "http://127.0.0.1:$serve_port/sqlite/?$m"
  run "nginx       $name ($size B)" "http://127.0.0.1:$nginx_port/$name"
done
printf 'pgx serve peak RSS: %s\n' "$(awk '/VmHWM/ { print $2, $3 }' "/proc/$server_pid/status")"
