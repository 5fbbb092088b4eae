#!/usr/bin/env bash
# The real window under test: nimbus-sim in a window on an Xvfb server of its own, driven by real X
# key events (xdotool) along window-keys.txt; each shot, taken with F12, must match the headless
# run's screenshot of the same moment, and a settled screen must not be drawn again.
# Usage: window-test.sh NIMBUS_SIM COMPARE_PICTURES STEPS OUT_DIR
set -euo pipefail
sim=$(realpath "$1") compare=$(realpath "$2") steps=$3 out=$(realpath -m "$4")
options=(--clock 10:00 --guide-interval 0)
keys_of() {  # a remote key's window key
  case "$1" in
    right) echo Right ;; left) echo Left ;; up) echo Up ;; down) echo Down ;;
    ok) echo Return ;; back) echo Escape ;; *) return 1 ;;
  esac
}
fail() { echo "window test: $*" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out/window" "$out/headless"
mapfile -t walk < <(grep -v '^#' "$steps" | grep -v '^[[:space:]]*$')

# The headless run: the same keys, each given a second to settle, and the screenshots.
script=$out/headless.txt
{
  # The home screen, and its first focus a moment after it shows.
  printf 'wait 3.5\nidle\nwait 1\nidle\nexpect-scene MainScene\n'
  for step in "${walk[@]}"; do
    if [[ $step == shot\ * ]]; then
      echo "screenshot $out/headless/${step#shot }.png"
    else
      keys_of "$step" >/dev/null || fail "unknown step \"$step\" in $steps"
      printf '%s\nwait 1\nidle\n' "$step"
    fi
  done
} >"$script"
"$sim" --headless "${options[@]}" --script "$script" --trace "$out/headless.jsonl" >"$out/headless.log" 2>&1 ||
  fail "the headless run failed: $(grep nimbus-sim: "$out/headless.log" | tail -1)"

# An X server of its own, on a display number it picks itself.
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s $out/display ]] && break; sleep 0.1; done
[[ -s $out/display ]] || fail "Xvfb did not start: $(tail -1 "$out/xvfb.log")"
export DISPLAY=:$(cat "$out/display")

trace=$out/window/trace.jsonl
(cd "$out/window" && exec "$sim" --scale 1 "${options[@]}" --trace "$trace" >"$out/window.log" 2>&1) &
pids+=($!)
window=$(timeout 30 xdotool search --sync --name "Nimbus TV" | head -1) || fail "no window appeared"
timeout 10 xdotool windowfocus --sync "$window" || fail "the window did not take the keyboard focus"

count() { grep -c "$1" "$trace" || true; }
# Waits until COUNT lines match PATTERN.
wait_for() {
  local pattern=$1 wanted=$2 what=$3
  for _ in $(seq 300); do
    (($(count "$pattern") >= wanted)) && return 0
    sleep 0.1
  done
  fail "$what did not happen within 30 s"
}
# Settled: no frame drawn for a second.
settle() {
  local last now quiet=0
  last=$(count '"kind":"draw"')
  for _ in $(seq 300); do
    sleep 0.1
    now=$(count '"kind":"draw"')
    if ((now == last)); then ((++quiet >= 10)) && return 0; else quiet=0 last=$now; fi
  done
  fail "the window kept drawing for 30 s"
}
shots=0
# F12, and the picture it wrote, as NAME.png.
shoot() {
  xdotool key F12
  shots=$((shots + 1))
  wait_for '"kind":"screenshot"' "$shots" "screenshot $shots"
  mv "$out/window/nimbus-sim-$shots.png" "$out/window/$1.png"
}

wait_for '"name":"MainScene"' 1 "the home screen"
settle
keys=0
failures=()
for step in "${walk[@]}"; do
  if [[ $step == shot\ * ]]; then
    name=${step#shot }
    shoot "$name"
    # Two seconds later, unmoved: the frames between the two shots must all have been skipped
    # (two seconds span the renderer's label sweep, every 120 frames, at least once).
    before=$(count '"kind":"draw"')
    sleep 2
    shoot "$name-later"
    redrawn=$(($(count '"kind":"draw"') - before - 1))
    ((redrawn == 0)) || failures+=("$name: $redrawn frames drawn again in 2 s while the screen was at rest")
    for picture in "$name" "$name-later"; do
      result=$("$compare" "$out/headless/$name.png" "$out/window/$picture.png" --channel 16 --share 0.00002 \
               --diff "$out/$picture.diff.png") ||
        failures+=("$picture: the window's $out/window/$picture.png against the headless $out/headless/$name.png: ${result//$'\n'/; }")
    done
  else
    xdotool key "$(keys_of "$step")"
    keys=$((keys + 2))  # pressed and released
    wait_for '"kind":"key"' "$keys" "the window's key $step"
    settle
  fi
done
kill "${pids[1]}"
wait "${pids[1]}" || true

if ((${#failures[@]})); then
  printf 'window test: %s\n' "${failures[@]}" >&2
  exit 1
fi
echo "window test: ${#walk[@]} steps, $((shots / 2)) screens match the headless run and rest undrawn"
