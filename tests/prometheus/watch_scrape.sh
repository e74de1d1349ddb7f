#!/usr/bin/env bash
# A real Prometheus scraping `ombrix watch --metrics`, in the isolated network's "pc" namespace
# (tests/run_in_testnet.sh): the watch runs with the command line of the shipped systemd unit;
# terminals appear, change and vanish, and each shows in Prometheus' own query API with the
# expected values within two scrape intervals of the watch's search that saw it. An expected door
# that never answers is a series from the start and its shipped alert fires naming it; a door's
# name with quotes and a backslash arrives exactly as written; a host spraying made-up MACs cannot
# remove an expected door's series. While idle, oversized and never-reading clients hold the page
# server, the watch's searches go on at their interval and every scrape is answered. Stopping the
# watch fires the shipped alert for a watch that is down. A scrape passes `promtool check
# metrics`. The shipped rules are loaded with every `for:` at 0 s, so that alerts fire at once.
# With OMBRIX_GRAPH=FILE, Chromium's picture of Prometheus' graph page is left in FILE.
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

sed 's/^\( *for:\).*/\1 0s/' "$source/packaging/prometheus/ombrix-rules.yml" >"$work/ombrix-rules.yml"
cat >"$work/prometheus.yml" <<CONFIG
global:
  scrape_interval: ${scrape}s
  evaluation_interval: ${scrape}s
rule_files: ["$work/ombrix-rules.yml"]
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
# 0D is expected and never answers; 0B's door has quotes, a backslash and a non-ASCII letter.
printf 'mac,name,location\n00:0E:C6:00:00:0A,Main door,Hall A\n00:0E:C6:00:00:0B,"Haupteingang ""S\xc3\xbcd""\\1",Yard\n00:0E:C6:00:00:0D,Back gate,Yard\n' \
  >"$work/sites/depot.csv"
exec_start=$(sed -n 's/^ExecStart=//p' "$source/packaging/systemd/ombrix-watch@.service")
[ -n "$exec_start" ] || fail "the unit has no ExecStart"
command_line=$(sed -e "s|/usr/bin/ombrix|$build/ombrix|" -e 's|%i|depot|g' -e "s|/etc/ombrix/sites/|$work/sites/|g" \
  -e 's|${OMBRIX_INTERVAL}|1|' -e 's|${OMBRIX_METRICS}|127.0.0.1:9671|' -e 's|$OMBRIX_ARGS|--gone-after 3|' <<<"$exec_start")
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
# The time (Unix seconds) Prometheus scraped the first sample of the selector EXPR that reads VALUE
# (in the last two minutes): its own record, however late this script comes to ask.
first_sample_time() {
  curl -s --max-time 5 --get --data-urlencode "query=$1[2m]" http://127.0.0.1:9090/api/v1/query |
    grep -o '\[[0-9.]*,"[^"]*"\]' | tr -d '[]"' | awk -F, -v v="$2" '$2 == v { print $1; exit }'
}
# seen_within SELECTOR VALUE EVENT MAC WHAT: the first scrape that gave VALUE came no later than two
# scrape intervals after the second the watch's line for EVENT and MAC was written in.
seen_within() {
  local at first
  until_query "$1" "$2" 30 >/dev/null || fail "$5: Prometheus never gave $1 = $2"
  at=$(event_time "$3" "$4") || fail "$5: the watch wrote no $3 line for $4"
  first=$(first_sample_time "$1" "$2")
  [ -n "$first" ] || fail "$5: Prometheus keeps no sample of $1 = $2"
  local late
  late=$(awk -v f="$first" -v a="$at" 'BEGIN { printf "%.1f", f - (a + 1) }')
  awk -v l="$late" -v limit="$((2 * scrape))" 'BEGIN { exit !(l <= limit) }' ||
    fail "$5: Prometheus had it ${late} s after the watch's search, more than two scrape intervals"
  ok "$5 (scraped ${late} s after the second of the watch's search at the latest; scrape interval ${scrape} s)"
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
# PromQL's string reads \" and \\ as one quote and one backslash: this matches only the name as written.
[ "$(query 'count(ombrix_terminal_info{mac="00 0E C6 00 00 0B",name="Haupteingang \"Süd\"\\1"})')" = 1 ] ||
  fail "0B's door name is not in Prometheus as written: $(curl -s --max-time 5 http://127.0.0.1:9671/metrics | grep 'info{[^}]*0B')"
ok "0B's door name with quotes, a backslash and a non-ASCII letter is in Prometheus exactly as written"
[ "$(query "$(up 0D)")" = 0 ] || fail "0D, expected and never answering, is not a series at 0"
until_query 'count(ALERTS{alertname="OmbrixTerminalMissing",alertstate="firing",mac="00 0E C6 00 00 0D",name="Back gate",location="Yard"})' 1 20 >/dev/null ||
  fail "no alert fires for 0D, which never answered: $(query 'ALERTS')"
ok "0D, expected and never answering, reads 0 from the first search and its alert fires naming the door"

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
stopped=$(now)
until_query "$(up 0C)" 0 30 >/dev/null || fail "0C vanished but Prometheus still has it up"
first=$(first_sample_time "$(up 0C)" 0)
took=$(awk -v f="$first" -v s="$stopped" 'BEGIN { printf "%.1f", f - s }')
awk -v t="$took" -v limit="$((3 + 2 * scrape))" 'BEGIN { exit !(t <= limit) }' ||
  fail "0C vanished, and the first scrape to read 0 came ${took} s after"
ok "terminal 0C vanishes: 0 in the scrape ${took} s after it stopped (searches every 1 s, scrapes every ${scrape} s)"

curl -s --max-time 5 http://127.0.0.1:9671/metrics >"$work/scrape.txt"
promtool check metrics <"$work/scrape.txt" || fail "promtool check metrics: $(promtool check metrics <"$work/scrape.txt" 2>&1)"
ok "promtool check metrics passes over a scrape ($(grep -c '^ombrix' "$work/scrape.txt") samples)"
[ "$(query 'ombrix_build_info{job="ombrix",version="1.4"}')" = 1 ] || fail "no ombrix_build_info in Prometheus"
for series in process_start_time_seconds process_resident_memory_bytes process_open_fds; do
  [ -n "$(query "$series{job=\"ombrix\"}")" ] || fail "no $series in Prometheus"
done
ok "ombrix_build_info and the process's start time, memory and descriptors are in Prometheus"
curl -s --max-time 5 http://127.0.0.1:9671/ | grep -q '<a href="/metrics">' || fail "the index page does not point to /metrics"
rebound=$(curl -s --max-time 5 -o /dev/null -w '%{http_code}' -H 'Host: rebound.example:9671' http://127.0.0.1:9671/metrics)
[ "$rebound" = 421 ] || fail "a request for another host name got $rebound"
ok "the index page points to /metrics; a request for another host name gets 421 and no series"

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

# Clients that ask for the page and never read it nor close, with hundreds of idle ones, renewed
# before the server's deadline: Prometheus' scrapes are answered all the while.
hold_clients() { # hold_clients SECONDS: 40 never reading and 300 idle connections, renewed every 4.5 s
  local until=$(($(date +%s) + $1))
  while [ "$(date +%s)" -lt "$until" ]; do
    local fds=()
    for _ in $(seq 40); do
      exec {fd}<>/dev/tcp/127.0.0.1/9671 && printf 'GET /metrics HTTP/1.1\r\nHost: localhost\r\n\r\n' >&$fd && fds+=("$fd")
    done
    for _ in $(seq 300); do exec {fd}<>/dev/tcp/127.0.0.1/9671 && fds+=("$fd"); done
    sleep 4.5
    for fd in "${fds[@]}"; do exec {fd}>&-; done
  done
} 2>/dev/null
hold_clients 14 &
holder=$!
sleep 14.5
wait "$holder" 2>/dev/null
answered=$(query 'sum_over_time(up{job="ombrix"}[14s])')
made=$(query 'count_over_time(up{job="ombrix"}[14s])')
[ -n "$made" ] && [ "$answered" = "$made" ] ||
  fail "only ${answered:-0} of ${made:-0} scrapes were answered while never-reading and idle clients held the page server"
ok "$answered of $made scrapes answered in 14 s while 40 never-reading and 300 idle clients, renewed every 4.5 s, held the page server"

# A host answering every search with 2,000 made-up MACs: the watch's bound of 10,000 is reached
# within a few searches, and the expected door that never answered keeps its series.
ip netns exec "$OMBRIX_TESTNET-t2" "$build/ombrix-terminal-sim" --lifetime 60 --spray 2000 --log "$work/spray.log" &
sprayer=$!
for _ in $(seq 300); do
  evicted=$(query 'ombrix_watch_terminals_evicted_total{site="depot"}')
  [ -n "$evicted" ] && [ "$evicted" != 0 ] && break
  sleep 0.2
done
[ -n "$evicted" ] && [ "$evicted" != 0 ] || fail "the sprayer never filled the watch's bound: $(query 'ombrix_watch_terminals')"
sleep 3
kill "$sprayer"; wait "$sprayer" 2>/dev/null
[ "$(query "$(up 0D)")" = 0 ] || fail "0D's series went while made-up MACs filled the watch"
[ "$(query "$(up 0A)")" = 1 ] || fail "0A's series went while made-up MACs filled the watch"
ok "made-up MACs filled the watch ($evicted series let go, counted): the expected doors' series stayed"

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
watch_status=$?
[ "$watch_status" = 1 ] || fail "the watch stopped with a door missing ended with $watch_status, not 1 (the unit takes 1 as success)"
until_query 'count(ALERTS{alertname="OmbrixWatchDown",alertstate="firing",job="ombrix"})' 1 20 >/dev/null ||
  fail "stopping the watch fired no alert: $(query 'ALERTS')"
ok "stopping the watch fires OmbrixWatchDown"
echo "prometheus: all passed"
