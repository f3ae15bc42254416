#!/usr/bin/env bash
# Soak of the switchbox: the real program on its own Xvfb, polling a simulated
# 24-channel card for DURATION_S seconds while cardsim changes the inputs at random and
# xdotool clicks random output boxes (0-21), and two krtio loops pulse and set outputs 22
# and 23 of the same card at the same time. Everything is judged from the simulator's side,
# through its access log (CARDDRV_SIM_LOG): every click's write must arrive, in order,
# with the expected word; every read-modify-write of krtio must write right after its own
# read, with nothing between (no change lost to another program's), and change only
# krtio's outputs; at the end the card holds the switchbox's last word, krtio's outputs
# low (none stuck); the input polls are counted and their gaps checked against the
# 15 ms timer. RSS is sampled from /proc.
#
# usage: tools/soak.sh [DURATION_S=3600] [BUILD_DIR=build]
# Bounds (environment): SOAK_RSS_GROWTH_KB (1024: growth after the first minute),
# SOAK_MIN_POLL_PERCENT (95: polls seen against elapsed time / 15 ms),
# SOAK_MAX_MISSED_PERCENT (1: ticks lost in gaps of two intervals or more). The polls are
# judged only while the machine gave the program its turns: when its GUI thread waited
# on the run queue for more than SOAK_MAX_RUNQUEUE_PERCENT (5) of the run, a busy
# machine, not the program, decides the ticks, and the poll figures are printed unjudged.
# SOAK_CARD_OPTIONS adds simulator card options (e.g. read-delay-ms=50) to see what a
# misbehaving card does to the same figures.
# Prints its figures and exits 1 when one is out of bounds.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
DURATION_S=${1:-3600}
BUILD=$(cd "${2:-$top/build}" && pwd)
RSS_GROWTH_KB=${SOAK_RSS_GROWTH_KB:-1024}
MIN_POLL_PERCENT=${SOAK_MIN_POLL_PERCENT:-95}
MAX_MISSED_PERCENT=${SOAK_MAX_MISSED_PERCENT:-1}
MAX_RUNQUEUE_PERCENT=${SOAK_MAX_RUNQUEUE_PERCENT:-5}
INTERVAL_US=15000
WARMUP_S=60

SWITCHBOX=$BUILD/switchbox/switchbox
CARDSIM=$BUILD/simdrv/cardsim
KRTIO=$BUILD/krtio/krtio
DRIVER_DIR=$BUILD/simdrv
KRTIO_CHANNELS="22 23" # the switchbox's clicks keep to 0-21
for f in "$SWITCHBOX" "$CARDSIM" "$KRTIO" "$DRIVER_DIR/libCARDDRV.so"; do
  [ -x "$f" ] || [ -f "$f" ] || { echo "soak: $f is missing; build first" >&2; exit 1; }
done
for tool in xdotool awk; do
  command -v "$tool" >/dev/null 2>&1 || { echo "soak: $tool is not installed" >&2; exit 1; }
done

WORK=$(mktemp -d) # 0700, as the simulator demands of its state directory
APP_PID=
XVFB_PID=
KRTIO_PIDS=
# shellcheck disable=SC2317 # run by the EXIT trap
cleanup() {
  rm -f "$WORK/krtio.run"
  for pid in $KRTIO_PIDS; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$APP_PID" ]; then
    kill "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true # it stops its display on the way out
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
die() { echo "soak: $*" >&2; exit 1; }

coproc XVFB { exec "$top/tools/xvfb.sh" serve --no-wm; } # sets XVFB_PID
while read -r line <&"${XVFB[0]}"; do
  case $line in
    DISPLAY=*) export DISPLAY=${line#DISPLAY=} ;;
    READY) break ;;
  esac
done
[ -n "${DISPLAY:-}" ] || die "no virtual display"

unset QT_QPA_PLATFORM
export CARDDRV_SIM_CONFIG=$WORK/cards.conf
export CARDDRV_SIM_STATE=$WORK/sim/state
export CARDDRV_SIM_LOG=$WORK/access.log
export CARDDRV_LOCK_DIR=$WORK/locks # the card's locks, shared by the switchbox and krtio
mkdir -m 700 "$CARDDRV_LOCK_DIR"
echo "card 0x0FD0 \"Soak 24\" ${SOAK_CARD_OPTIONS:-}" >"$CARDDRV_SIM_CONFIG"
LD_LIBRARY_PATH="$DRIVER_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$SWITCHBOX" >"$WORK/switchbox.log" 2>&1 &
APP_PID=$!

now_ms() { echo $(($(date +%s%N) / 1000000)); }
alive() { kill -0 "$APP_PID" 2>/dev/null || die "the switchbox ended: $(head -c 300 "$WORK/switchbox.log")"; }
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$APP_PID/status"; }
# Nanoseconds the GUI thread has spent runnable but waiting for a processor.
runqueue_ns() { awk '{ print $2 }' "/proc/$APP_PID/schedstat"; }
log_bytes() { stat -c %s "$CARDDRV_SIM_LOG"; }
# Whether a write to the output register was logged after byte $1 of the log (only the
# new part is read: the log grows by megabytes over an hour).
# shellcheck disable=SC2317 # run by wait_ms
write_after() { tail -c +$(($1 + 1)) "$CARDDRV_SIM_LOG" | grep -q '^[0-9]* w 0 0 4 '; }

# Waits up to $1 ms for the command that follows to succeed.
wait_ms() {
  local deadline=$(($(now_ms) + $1))
  shift
  until "$@"; do
    alive
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.01
  done
}

# shellcheck disable=SC2317 # run by wait_ms
find_window() { WIN=$(xdotool search --onlyvisible --name '^PCIe-KRT-12/24 Switchbox$' 2>/dev/null | head -n 1); [ -n "$WIN" ]; }
wait_ms 20000 find_window || die "no switchbox window"

# Go (client 464,26) until the simulator sees the output read-back that Go makes; a click
# that lands before the window takes input is simply repeated.
opened() { grep -q '^[0-9]* r 0 0 4 ' "$CARDDRV_SIM_LOG" 2>/dev/null; }
for _ in $(seq 1 50); do
  xdotool mousemove --window "$WIN" 464 26 click 1
  wait_ms 400 opened && break
done
opened || die "Go was never pressed"

# krtio on the same card meanwhile: each loop pulses its output and sets it high and low
# again, until the run flag goes; every failure is counted.
: >"$WORK/krtio.run"
: >"$WORK/krtio.failures"
for channel in $KRTIO_CHANNELS; do
  (
    export LD_LIBRARY_PATH="$DRIVER_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    while [ -e "$WORK/krtio.run" ]; do
      for command in "pulse 0 $channel --ms 30" "set 0 $channel=1" "set 0 $channel=0"; do
        # shellcheck disable=SC2086 # the words of the command
        "$KRTIO" $command 2>>"$WORK/krtio.$channel.err" || echo "$command" >>"$WORK/krtio.failures"
        echo >>"$WORK/krtio.$channel.runs"
      done
      sleep 0.05 # a script's pace, not a wait for anything
    done
  ) &
  KRTIO_PIDS="$KRTIO_PIDS $!"
done

start_ms=$(now_ms)
rss_start=$(rss_kb)
wait_start=$(runqueue_ns)
load_start=$(cut -d' ' -f1 /proc/loadavg)
rss_warm=
rss_max_after_warm=0
: >"$WORK/expected"
shadow=0
clicks=0
lost=0
next_rss=$start_ms
end_ms=$((start_ms + DURATION_S * 1000))

while [ "$(now_ms)" -lt "$end_ms" ]; do
  alive
  # A few random input words, then one output click whose write must arrive.
  for _ in 1 2 3; do
    "$CARDSIM" inputs 0 "$(printf '0x%06X' $((RANDOM * 512 + RANDOM % 512)))" >/dev/null
    sleep 0.1
  done
  bit=$((RANDOM % 22))
  # The middle of the box's check mark: boxes 40 apart from 2, output groups at 125 and 165.
  x=$((2 + 40 * (bit % 12) + 8))
  y=$((bit < 12 ? 151 : 191))
  before=$(log_bytes)
  xdotool mousemove --window "$WIN" "$x" "$y" click 1
  shadow=$((shadow ^ (1 << bit)))
  printf '0x%08X\n' "$shadow" >>"$WORK/expected"
  clicks=$((clicks + 1))
  wait_ms 3000 write_after "$before" || lost=$((lost + 1))
  # Park the pointer off the window so the next click is a fresh press.
  xdotool mousemove --window "$WIN" 500 240

  now=$(now_ms)
  if [ "$now" -ge "$next_rss" ]; then
    rss=$(rss_kb)
    if [ -z "$rss_warm" ] && [ $((now - start_ms)) -ge $((WARMUP_S * 1000)) ]; then
      rss_warm=$rss
    fi
    if [ -n "$rss_warm" ] && [ "$rss" -gt "$rss_max_after_warm" ]; then
      rss_max_after_warm=$rss
    fi
    next_rss=$((now + 5000))
  fi
done
alive
rm -f "$WORK/krtio.run"
for pid in $KRTIO_PIDS; do wait "$pid" || true; done
KRTIO_PIDS=
final_outputs=$("$CARDSIM" outputs 0)
rss_end=$(rss_kb)
elapsed_ms=$(($(now_ms) - start_ms))
wait_ms_total=$((($(runqueue_ns) - wait_start) / 1000000))
load_end=$(cut -d' ' -f1 /proc/loadavg)
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=

# ---- Figures, from the simulator's side -------------------------------------------------
status=0
check() { # check <ok 0|1> <message>
  if [ "$1" = 1 ]; then echo "  ok   $2"; else echo "  FAIL $2"; status=1; fi
}

echo "soak: ${DURATION_S} s requested, ${elapsed_ms} ms run on $DISPLAY"

warm_label="after ${WARMUP_S} s"
if [ -z "$rss_warm" ]; then
  rss_warm=$rss_end
  warm_label="at the end (a run shorter than ${WARMUP_S} s)"
fi
[ "$rss_end" -gt "$rss_max_after_warm" ] && rss_max_after_warm=$rss_end
growth=$((rss_max_after_warm - rss_warm))
echo "RSS: start ${rss_start} kB, ${warm_label} ${rss_warm} kB, end ${rss_end} kB, highest after ${WARMUP_S} s ${rss_max_after_warm} kB"
check $((growth <= RSS_GROWTH_KB)) "RSS growth after the first minute ${growth} kB (bound ${RSS_GROWTH_KB} kB)"

# The output register's reads and writes in order, Go's read-back left out. Only krtio
# reads it after Go, and its update lock (which the switchbox's writes take too) keeps
# anything else from landing between its read and its write: a write right after a read
# is krtio's, any other the switchbox's.
awk '$3 == 0 && $4 == 0 && ($2 == "r" || $2 == "w") { print $2, $6 }' "$CARDDRV_SIM_LOG" | tail -n +2 |
  awk -v krtio_bits="$KRTIO_CHANNELS" -v seen="$WORK/seen" '
    function hex(s,   v, i, d) {
      v = 0; s = tolower(substr(s, 3))
      for (i = 1; i <= length(s); i++) { d = index("0123456789abcdef", substr(s, i, 1)) - 1; v = v * 16 + d }
      return v
    }
    # Whether a and b differ in a bit that is not one of krtio'"'"'s channels.
    function foreign_change(a, b,   bit, p) {
      for (bit = 0; bit < 32; bit++) {
        p = 2 ^ bit
        if (int(a / p) % 2 != int(b / p) % 2 && !(bit in mine)) return 1
      }
      return 0
    }
    BEGIN { n = split(krtio_bits, list, " "); for (i = 1; i <= n; i++) mine[list[i]] = 1 }
    $1 == "r" { if (pending != "") interleaved++; pending = $2; next }
    pending != "" { updates++; if (foreign_change(hex(pending), hex($2))) foreign++; pending = ""; next }
    { print $2 > seen }
    END { if (pending != "") interleaved++; printf "%d %d %d\n", updates, interleaved, foreign > "/dev/stderr" }
  ' 2>"$WORK/krtio.figures"
touch "$WORK/seen"
read -r krtio_updates interleaved foreign <"$WORK/krtio.figures"
made=$(wc -l <"$WORK/expected")
seen=$(wc -l <"$WORK/seen")
in_order=0
cmp -s "$WORK/expected" "$WORK/seen" && in_order=1
stray=$(awk '$2 == "w" && !($3 == 0 && $4 == 0) || $2 == "x"' "$CARDDRV_SIM_LOG" | wc -l)
echo "writes: ${made} clicks made, ${seen} writes seen, ${lost} not seen within 3 s, ${stray} other writes"
check "$in_order" "every click's write seen once, in order, with the expected word"
check $((stray == 0)) "no write but the clicks' and krtio's"

krtio_runs=$(cat "$WORK"/krtio.*.runs 2>/dev/null | wc -l)
krtio_failed=$(wc -l <"$WORK/krtio.failures")
told=$(cat "$WORK"/krtio.*.err 2>/dev/null | grep -c 'a switchbox has card 0 open' || true)
other_err=$(cat "$WORK"/krtio.*.err 2>/dev/null | grep -vc 'a switchbox has card 0 open' || true)
last_word=$(tail -n 1 "$WORK/expected" 2>/dev/null || true)
echo "krtio: ${krtio_runs} commands on outputs ${KRTIO_CHANNELS}, ${krtio_failed} failed, ${krtio_updates} read-modify-writes, ${told} told of the open switchbox"
check $((krtio_failed == 0 && other_err == 0)) "every krtio command succeeded with nothing on stderr but the switchbox note"
check $((interleaved == 0)) "every krtio read of the outputs followed by its own write, nothing between (${interleaved} not)"
check $((foreign == 0)) "krtio changed only its own outputs (${foreign} writes changed others)"
check $((krtio_updates > 0 && told == krtio_runs)) "krtio told of the open switchbox by every command"
check "$([ "$final_outputs" = "${last_word:-0x00000000}" ] && echo 1 || echo 0)" "the card ends at the last click's word, krtio's outputs low: ${final_outputs}"

# Polls: reads of the input register from Go on; a gap of two intervals or more lost
# round(gap / interval) - 1 ticks (the timer coalesces a late tick, it does not queue it).
read -r polls expected missed max_gap_us < <(awk -v iv="$INTERVAL_US" '
  $2 == "r" && $3 == 0 && $4 == 4 {
    if (n > 0) {
      gap = $1 - last
      if (gap > maxgap) maxgap = gap
      if (gap >= 2 * iv) missed += int(gap / iv + 0.5) - 1
    } else first = $1
    last = $1; n++
  }
  END { printf "%d %d %d %d\n", n, (last - first) / iv + 1, missed, maxgap }' "$CARDDRV_SIM_LOG")
echo "polls: ${polls} seen, ${expected} expected at 15 ms, ${missed} ticks lost in long gaps, longest gap $((max_gap_us / 1000)) ms"
echo "machine: load average ${load_start} at the start, ${load_end} at the end; the GUI thread waited ${wait_ms_total} ms for a processor"
if [ $((wait_ms_total * 100)) -gt $((elapsed_ms * MAX_RUNQUEUE_PERCENT)) ]; then
  echo "  --   polls not judged: the program waited for a processor more than ${MAX_RUNQUEUE_PERCENT}% of the run"
else
  check $((polls * 100 >= expected * MIN_POLL_PERCENT)) "polls seen at least ${MIN_POLL_PERCENT}% of expected"
  check $((missed * 100 <= expected * MAX_MISSED_PERCENT)) "ticks lost at most ${MAX_MISSED_PERCENT}% of expected"
fi
exit $status
