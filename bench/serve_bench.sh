#!/usr/bin/env bash
# Serving benchmark, run by hand: pgx serve against nginx on the same machine in the same run.
# Two inputs: SQLite's documentation as Debian installs it (sqlite3-doc), and a generated site
# (bench/gen_site.py: pages of about 10 KB, pictures, plus one long page of about 200 KB made
# from their text). For each, nginx serves the same files unpacked on disk with gzip_static and
# precompressed .gz files beside them. wrk runs 2 threads, 64 keep-alive connections, DURATION
# seconds for each of: a page of about 10 KB with gzip accepted, a page of about 200 KB, and a
# picture (both with gzip accepted too, as browsers send it). Prints requests per second, median
# and 99th-percentile latency, pgx serve's peak resident memory, and the load of the machine.
# The load of a shared machine swings within seconds, so each pair is measured ROUNDS times in
# turn (pgx serve, nginx, pgx serve, ...) and the medians of the rounds are printed.
# Usage: bench/serve_bench.sh [BUILD_DIR] [DURATION] [real|generated|both] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
duration=${2:-10}
inputs=${3:-both}
rounds=${4:-3}
pgx="$build/bin/pgx"
[ -x "$pgx" ] || { echo "missing $pgx: build it first" >&2; exit 2; }

need=()
for p in sqlite3-doc nginx wrk python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

work=$(mktemp -d)
server_pid=""
nginx_pid=""
stop_servers() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  server_pid=""; nginx_pid=""
}
cleanup() { stop_servers; rm -rf "$work"; }
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

run() {  # run URL FILE: appends requests/s, median and p99 (in ms) of one wrk round to FILE
  wrk -t2 -c64 -d"${duration}s" --latency -H 'Accept-Encoding: gzip' "$1" > "$work/wrk.out"
  awk 'function ms(v) { if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0;
                        if (v ~ /s$/) return v * 1000; return v }
       /Requests\/sec/ { rps = $2 } $1 == "50%" { p50 = ms($2) } $1 == "99%" { p99 = ms($2) }
       END { print rps, p50, p99 }' "$work/wrk.out" >> "$2"
}

report() {  # report LABEL FILE: the medians of the rounds in FILE
  local col med=()
  for col in 1 2 3; do
    med+=("$(cut -d' ' -f$col "$2" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')")
  done
  printf '%-44s %12s %9sms %9sms   (%s rounds)\n' "$1" "${med[0]}" "${med[1]}" "${med[2]}" "$(wc -l < "$2")"
}

# measure NAME START_PAGE: builds the container, serves it and the same files, runs wrk on both.
measure() {
  local name=$1 start=$2 dir="$work/$1"
  mkdir -p "$dir/www"
  "$pgx" build "$start" -o "$dir/$name.pgx" --types png,gif,jpg,css,js >/dev/null
  # pgx list: a line of column titles, then page number, member number, name, declared size.
  "$pgx" list --sizes "$dir/$name.pgx" > "$dir/list"
  pick() {  # pick EXTENSIONS TARGET_BYTES: the member whose size is nearest TARGET_BYTES
    awk -v ext="$1" -v want="$2" 'BEGIN { best = -1 }
      NR == 1 { next }
      { n = split($3, p, "."); e = tolower(p[n]);
        if (index(ext, "," e ",") == 0) next;
        d = $4 - want; if (d < 0) d = -d;
        if (best < 0 || d < best) { best = d; member = $2; name = $3; size = $4 } }
      END { print member, name, size }' "$dir/list"
  }
  local m10 name10 size10 m200 name200 size200 mpic namepic sizepic
  read -r m10 name10 size10 < <(pick ",html,htm," 10240)
  read -r m200 name200 size200 < <(pick ",html,htm," 204800)
  read -r mpic namepic sizepic < <(pick ",png,gif,jpg," 20000)
  # The same files, unpacked, with .gz beside them (gzip -6, as the container's deflate level).
  for m in "$m10:$name10" "$m200:$name200" "$mpic:$namepic"; do
    "$pgx" extract "$dir/$name.pgx" "${m%%:*}" -o "$dir/www/${m#*:}" >/dev/null
    gzip -6 -k -n -f "$dir/www/${m#*:}"
  done

  "$pgx" serve --quiet --threads 2 --port 0 "$dir/$name.pgx" 2> "$dir/serve.err" &
  server_pid=$!
  for _ in $(seq 100); do grep -q 'http://' "$dir/serve.err" && break; sleep 0.05; done
  local serve_port nginx_port user_line=""
  serve_port=$(sed -n 's#.*http://127.0.0.1:\([0-9]*\)/.*#\1#p' "$dir/serve.err")
  nginx_port=$(free_port)
  [ "$(id -u)" -eq 0 ] && user_line="user root;"
  cat > "$dir/nginx.conf" <<CONF
$user_line
daemon off;
worker_processes 2;
pid $dir/nginx.pid;
error_log $dir/nginx.err;
events { worker_connections 1024; }
http {
  include /etc/nginx/mime.types;
  access_log off;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 1000000;
  client_body_temp_path $dir/body;
  proxy_temp_path $dir/proxy;
  fastcgi_temp_path $dir/fcgi;
  uwsgi_temp_path $dir/uwsgi;
  scgi_temp_path $dir/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    root $dir/www;
    gzip_static on;
    etag on;
  }
}
CONF
  nginx -p "$dir/" -c "$dir/nginx.conf" &
  nginx_pid=$!
  sleep 0.5

  # Members live under the container's version, where /NAME/ sends a browser.
  local versioned
  exec 3<>"/dev/tcp/127.0.0.1/$serve_port"
  printf 'GET /%s/ HTTP/1.0\r\n\r\n' "$name" >&3
  versioned="http://127.0.0.1:$serve_port$(tr -d '\r' <&3 | sed -n 's/^Location: //p')"
  exec 3<&-

  printf '\n%s: %s (container %s bytes), wrk -t2 -c64 -d%ss, Accept-Encoding: gzip\n' \
    "$name" "$start" "$(stat -c %s "$dir/$name.pgx")" "$duration"
  printf 'load before: %s\n' "$(uptime)"
  printf '%-44s %12s %11s %11s\n' "" "requests/s" "median" "p99"
  local t label m file size r
  for t in "10k:$m10:$name10:$size10" "200k:$m200:$name200:$size200" "pic:$mpic:$namepic:$sizepic"; do
    IFS=: read -r label m file size <<< "$t"
    rm -f "$dir/pgx.$label" "$dir/nginx.$label"
    for r in $(seq "$rounds"); do
      run "$versioned?$m" "$dir/pgx.$label"
      run "http://127.0.0.1:$nginx_port/$file" "$dir/nginx.$label"
    done
    report "pgx serve   $file ($size B)" "$dir/pgx.$label"
    report "nginx       $file ($size B)" "$dir/nginx.$label"
  done
  printf 'pgx serve peak RSS: %s\n' "$(awk '/VmHWM/ { print $2, $3 }' "/proc/$server_pid/status")"
  printf 'load after: %s\n' "$(uptime)"
  stop_servers
}

if [ "$inputs" != generated ]; then
  measure sqlite "$(bench/real_package.sh)/index.html"
fi
if [ "$inputs" != real ]; then
  # Pages of about 10 KB and pictures of about 20 KB, the same bytes on every run, and one long
  # page of about 200 KB made of the pages' text, linked from the start page.
  site="$work/site"
  python3 bench/gen_site.py "$site" --pages 300 --images 150 --total-mb 4 >/dev/null
  {
    echo '<html><head><title>Long page</title></head><body>'
    cat "$site"/s0[0-2]/*.htm | grep -v -e '<html>' -e '</html>' -e '<body' | head -c 204800 || true
    echo '</body></html>'
  } > "$site/long.htm"
  echo '<p><a href="long.htm">Long page</a></p>' >> "$site/index.htm"
  measure generated "$site/index.htm"
fi
