#!/usr/bin/env bash
# A real Prometheus scraping `ombrix watch --metrics`, in the isolated network's "pc" namespace
# (tests/run_in_testnet.sh): the watch runs with the command line of the shipped systemd unit;
# terminals appear, change and vanish, and each shows in Prometheus' own query API with the
# expected values within two scrape intervals of the watch's search that saw it. While idle and
# oversized clients hold the page server, the watch's searches go on at their interval. A scrape
# passes `promtool check metrics`. With OMBRIX_GRAPH=FILE, Chromium's picture of Prometheus' graph
# page is left in FILE.
#   tests/prometheus/watch_scrape.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
scrape=2 # seconds between scrapes
fail() { echo "FAILED: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }
for tool in prometheus promtool curl; do
  command -v $tool >/dev/null || fail "$tool is missing: run scripts/install-deps"
done
work=$(mktemp -d /tmp/ombrix-prometheus-XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null; wait; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

terminal() { # terminal NAMESPACE LOG DESC...: one simulator playing the terminals, for 120 s at most
  local ns=$1 log=$2; shift 2
  local args=()
  for d in "$@"; do args+=(--terminal "$d"); done
  ip netns exec "$OMBRIX_TESTNET-$ns" "$build/ombrix-terminal-sim" --lifetime 120 --log "$log" "${args[@]}" &
  for _ in $(seq 50); do grep -q ready "$log" 2>/dev/null && return; sleep 0.1; done
  fail "the simulator in $ns did not start"
}
terminal ta "$work/a.log" "00:0E:C6:00:00:0A,10.51.1.21,255.255.255.0,10.51.1.254,OT-100,srv,5051,1,80"
terminal tf "$work/b.log" "00:0E:C6:00:00:0B,10.51.1.22,255.255.255.0,10.51.1.254,OT-100,srv,5051,2,80"
b_sim=$!

cat >"$work/prometheus.yml" <<CONFIG
global:
  scrape_interval: ${scrape}s
  evaluation_interval: ${scrape}s
rule_files: ["$source/packaging/prometheus/ombrix-rules.yml"]
scrape_configs:
  - job_name: ombrix
    static_configs: [{targets: ["127.0.0.1:9671"]}]
CONFIG
prometheus --config.file="$work/prometheus.yml" --storage.tsdb.path="$work/tsdb" \
  --web.listen-address=127.0.0.1:9090 >"$work/prometheus.log" 2>&1 &

for _ in $(seq 100); do curl -s --max-time 1 http://127.0.0.1:9090/-/ready >/dev/null && break; sleep 0.2; done
curl -s --max-time 1 http://127.0.0.1:9090/-/ready >/dev/null || fail "Prometheus did not start: $(tail -5 "$work/prometheus.log")"

# The site file, and the watch exactly as the systemd unit starts it (its variables filled in).
mkdir -p "$work/sites" "$work/state"
printf 'mac,name,location\n00:0E:C6:00:00:0A,Main door,Hall A\n00:0E:C6:00:00:0B,Goods entrance,Yard\n' \
  >"$work/sites/depot.csv"
exec_start=$(sed -n 's/^ExecStart=//p' "$source/packaging/systemd/ombrix-watch@.service")
[ -n "$exec_start" ] || fail "the unit has no ExecStart"
command_line=$(sed -e "s|/usr/bin/ombrix|$build/ombrix|" -e 's|%i|depot|g' -e "s|/etc/ombrix/sites/|$work/sites/|g" \
  -e 's|${OMBRIX_INTERVAL}|1|' -e 's|${OMBRIX_METRICS}|127.0.0.1:9671|' <<<"$exec_start")
echo "the unit's command: $command_line"
read -r -a watch_command <<<"$command_line"
XDG_DATA_HOME=$work/state "${watch_command[@]}" >"$work/watch.jsonl" 2>"$work/watch.err" &
watch_pid=$!

# The value Prometheus gives for a query now ("" when it has no sample).
query() {
  curl -s --max-time 5 --get --data-urlencode "query=$1" http://127.0.0.1:9090/api/v1/query |
    sed -n 's/.*"value":\[[0-9.]*,"\([^"]*\)"\].*/\1/p'
}
now() { date +%s.%N; }
# until_query EXPR VALUE SECONDS: waits for Prometheus to give VALUE; prints the seconds it took.
until_query() {
  local started deadline
  started=$(now)
  deadline=$(awk -v s="$started" -v d="$3" 'BEGIN { printf "%.3f", s + d }')
  while awk -v n="$(now)" -v d="$deadline" 'BEGIN { exit !(n < d) }'; do
    [ "$(query "$1")" = "$2" ] && { awk -v n="$(now)" -v s="$started" 'BEGIN { printf "%.1f", n - s }'; return 0; }
    sleep 0.2
  done
  return 1
}
# The time (Unix seconds) of the watch's first line with this event for this MAC.
event_time() {
  local line
  for _ in $(seq 100); do
    line=$(grep "\"event\":\"$1\"" "$work/watch.jsonl" | grep -m1 "\"mac\":\"$2\"") && break
    sleep 0.1
  done
  [ -n "${line:-}" ] || return 1
  date -d "$(sed -n 's/.*"time":"\([^"]*\)".*/\1/p' <<<"$line")" +%s
}
# seen_within EXPR VALUE EVENT MAC WHAT: Prometheus gives VALUE no later than two scrape intervals
# after the second the watch's line for EVENT and MAC was written in.
seen_within() {
  local took at
  took=$(until_query "$1" "$2" 30) || fail "$5: Prometheus never gave $1 = $2"
  at=$(event_time "$3" "$4") || fail "$5: the watch wrote no $3 line for $4"
  local late
  late=$(awk -v n="$(now)" -v a="$at" 'BEGIN { printf "%.1f", n - (a + 1) }')
  awk -v l="$late" -v limit="$((2 * scrape))" 'BEGIN { exit !(l <= limit) }' ||
    fail "$5: Prometheus had it ${late} s after the watch's search, more than two scrape intervals"
  ok "$5 (in Prometheus at most ${late} s after the watch's search; scrape interval ${scrape} s)"
}

up() { echo "ombrix_terminal_up{site=\"depot\",mac=\"00 0E C6 00 00 $1\"}"; }
# Prometheus takes up new targets a few seconds after it starts: the terminals there from the
# start are waited for; the two-interval bound holds for what happens once it scrapes.
until_query 'up{job="ombrix"}' 1 30 >/dev/null || fail "Prometheus does not scrape the watch: $(tail -3 "$work/prometheus.log")"
for t in 0A 0B; do
  until_query "$(up $t)" 1 10 >/dev/null || fail "terminal $t is not up in Prometheus"
done
ok "terminals 0A and 0B, there from the start, are up in Prometheus"
[ "$(query 'count(ombrix_terminal_info{site="depot",mac="00 0E C6 00 00 0A",name="Main door",location="Hall A",ip="10.51.1.21",terminal_id="1"})')" = 1 ] ||
  fail "0A's settings and door are not in ombrix_terminal_info"
ok "0A's settings and its door from the site file are labels of ombrix_terminal_info"

terminal tb "$work/c.log" "00:0E:C6:00:00:0C,10.51.2.31,255.255.255.0,10.51.2.254,OT-200,srv,5051,3,80"
c_sim=$!
seen_within "$(up 0C)" 1 appeared "00 0E C6 00 00 0C" "terminal 0C appears later"

# 0B comes back on another address: changed.
kill "$b_sim"; wait "$b_sim" 2>/dev/null
terminal tf "$work/b2.log" "00:0E:C6:00:00:0B,10.51.1.77,255.255.255.0,10.51.1.254,OT-100,srv,5051,2,80"
seen_within 'ombrix_terminal_changes_total{mac="00 0E C6 00 00 0B"}' 1 changed "00 0E C6 00 00 0B" "terminal 0B changes its address"
[ "$(query 'ombrix_terminal_info{mac="00 0E C6 00 00 0B",ip="10.51.1.77"}')" = 1 ] || fail "0B's new address is not in ombrix_terminal_info"
ok "0B's new address is in ombrix_terminal_info"

# 0C vanishes: it reads 0 from the first search that missed it.
kill "$c_sim"; wait "$c_sim" 2>/dev/null
took=$(until_query "$(up 0C)" 0 $((3 + 2 * scrape))) || fail "0C vanished but Prometheus still has it up"
ok "terminal 0C vanishes: 0 in Prometheus ${took} s after it stopped (searches every 1 s, scrapes every ${scrape} s)"

curl -s --max-time 5 http://127.0.0.1:9671/metrics >"$work/scrape.txt"
promtool check metrics <"$work/scrape.txt" || fail "promtool check metrics: $(promtool check metrics <"$work/scrape.txt" 2>&1)"
ok "promtool check metrics passes over a scrape ($(grep -c '^ombrix' "$work/scrape.txt") samples)"

# Bad clients: twenty idle connections and one that sends an endless head, more than the page
# server takes at once; the watch's searches go on at their pace meanwhile, and so do the scrapes.
searches() { curl -s --max-time 10 http://127.0.0.1:9671/metrics | sed -n 's/^ombrix_watch_searches_total{[^}]*} //p'; }
before=$(searches)
for i in $(seq 20); do exec {fd}<>/dev/tcp/127.0.0.1/9671; idle[$i]=$fd; done
(exec 3<>/dev/tcp/127.0.0.1/9671; printf 'GET /metrics HTTP/1.1\r\n' >&3
  for _ in $(seq 2000); do printf 'X: %01000d\r\n' 0 >&3 || break; done) 2>/dev/null &
sleep 6
for i in $(seq 20); do exec {idle[$i]}>&-; done
after=$(searches)
[ -n "$before" ] && [ -n "$after" ] || fail "the page was not served before or after the bad clients"
kill -0 "$watch_pid" 2>/dev/null || fail "the watch ended: $(cat "$work/watch.err")"
# A search takes the 0.5 s answer wait, then the watch pauses its 1 s interval: four in 6 s.
[ $((after - before)) -ge 3 ] || fail "only $((after - before)) searches in 6 s while bad clients held the page server"
ok "$((after - before)) searches in the 6 s that 21 bad clients held the page server (as many as without them)"
scraped=$(query 'count_over_time(up{job="ombrix"}[6s]) and min_over_time(up{job="ombrix"}[6s]) == 1')
[ -n "$scraped" ] || fail "Prometheus could not scrape while the bad clients held the page server"
ok "Prometheus scraped the page $scraped times meanwhile, every time successfully (idle connections make room)"

if [ -n "${OMBRIX_GRAPH:-}" ] && command -v chromium >/dev/null; then
  profile=$(mktemp -d)
  url='http://127.0.0.1:9090/graph?g0.expr=ombrix_terminal_up&g0.tab=0&g0.range_input=30s&g0.step_input=1'
  timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" --hide-scrollbars \
    --window-size=1200,860 --virtual-time-budget=8000 --screenshot="$OMBRIX_GRAPH" "$url" 2>/dev/null
  rm -rf "$profile"
  [ -s "$OMBRIX_GRAPH" ] && echo "Prometheus' graph page: $OMBRIX_GRAPH"
fi
kill -TERM "$watch_pid"; wait "$watch_pid"
echo "prometheus: all passed"
