#!/bin/sh
# End to end: the real windowed game on a virtual display, driven with real
# mouse events. From the menu it opens stage 1, presses on the player,
# drags and releases, and then checks from the saved store that stage 1 was
# cleared with a first-try star and from screenshots that the clear
# overlay is up with its star; Escape goes back to the menu. Then the same
# shot again, paused in flight by the top bar's button: the pause card is up
# and time stands still under it, and after resume the shot clears as many
# steps after its launch as the first one. Escape at the menu leaves the game.
#
# Usage: tests/e2e/run.sh PULLSHOT PROBE [OUTDIR]
#   Needs Xvfb and xdotool (tools/deps.sh front). Screenshots go to OUTDIR.
set -eu
PULLSHOT=$1
PROBE=$2
OUT=${3:-$(mktemp -d)}
mkdir -p "$OUT"
WORK=$(mktemp -d)
W=450 H=800          # the window, in the view's shape: no bars
GAME_PID="" XVFB_PID=""

cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM
fail() { echo "e2e: FAILED: $*" >&2; [ -f "$WORK/game.log" ] && sed 's/^/  game: /' "$WORK/game.log" >&2; exit 1; }

# A display of our own; Xvfb picks a free number and says which.
mkdir -p "$WORK/fb"
Xvfb -displayfd 3 -screen 0 720x1280x24 -fbdir "$WORK/fb" -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start"
DISPLAY=":$(cat "$WORK/display")"
export DISPLAY
FRAMEBUFFER="$WORK/fb/Xvfb_screen0"

# References, drawn by the game itself offscreen at the window's size.
"$PULLSHOT" screenshot --scene Menu --frames 30 --size ${W}x$H --out "$WORK/menu.png" >/dev/null 2>&1
"$PULLSHOT" screenshot --scene Stage1 --frames 30 --size ${W}x$H --out "$WORK/stage.png" >/dev/null 2>&1
# Once the confetti is over: the clear card of a first try, with its star.
"$PULLSHOT" screenshot --scene Stage1 --shot --frames 200 --size ${W}x$H --out "$WORK/clear.png" >/dev/null 2>&1
"$PULLSHOT" screenshot --scene Stage1 --press -3.4,6.5@10 --release -3.4,6.5@12 --frames 30 --size ${W}x$H \
  --out "$WORK/pause.png" >/dev/null 2>&1

# World positions (y up, 14 units tall) to window pixels.
px() { awk -v x="$1" -v w=$W -v h=$H 'BEGIN { printf "%d", w / 2 + x * h / 14 }'; }
py() { awk -v y="$1" -v h=$H 'BEGIN { printf "%d", h / 2 - y * h / 14 }'; }

export PULLSHOT_DATA_DIR="$WORK/data" SDL_AUDIODRIVER=dummy
"$PULLSHOT" play --size ${W}x$H --outcomes >"$WORK/game.log" 2>&1 &
GAME_PID=$!
WID=$(timeout 20 xdotool search --sync --name '^Pullshot$' | head -n 1) || fail "no game window"
eval "$(xdotool getwindowgeometry --shell "$WID")"
WX=$X WY=$Y

# Waits until the window matches a reference over a world rectangle.
# The screenshot is taken once the picture has held for a moment, so that
# it shows a whole frame.
wait_for() { # reference rectangle what [screenshot]
  for _ in $(seq 100); do
    if "$PROBE" match "$FRAMEBUFFER" "$WX" "$WY" $W $H "$1" "$2" >"$WORK/match" 2>&1 &&
       sleep 0.3 &&
       "$PROBE" match "$FRAMEBUFFER" "$WX" "$WY" $W $H "$1" "$2" ${4:+"$4"} >"$WORK/match" 2>&1; then
      echo "e2e: $3 ($(cat "$WORK/match"))"; return 0
    fi
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before $3"
    sleep 0.1
  done
  "$PROBE" match "$FRAMEBUFFER" "$WX" "$WY" $W $H "$1" "$2" "$OUT/failed.png" >/dev/null 2>&1 || true
  fail "$3 not seen: $(cat "$WORK/match")"
}
at() { xdotool mousemove --sync $((WX + $(px "$1"))) $((WY + $(py "$2"))); }

# The first scene leads to the menu; stage 1's button is top left.
# Its left arrow: the stage buttons show the progress, which changes.
wait_for "$WORK/menu.png" -3.6,-5.4,-2.4,-4.6 "the menu"
at -2.6 4.4; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
wait_for "$WORK/stage.png" -0.6,-5.1,0.6,-3.9 "stage 1 with the player"

# Press on the player, pull straight down 1.8 units, let go.
pull() {
  at 0 -4.5; xdotool mousedown 1
  for k in 1 2 3 4 5 6; do
    sleep 0.03
    at 0 "$(awk -v k=$k 'BEGIN { print -4.5 - 1.8 * k / 6 }')"
  done
  sleep 0.05; xdotool mouseup 1
}
# The steps from the launch to the outcome of the Nth shot, from the game's
# --outcomes lines ("launch: Stage1 step 46", "clear: Stage1 step 87").
flight() { # N
  awk -v n="$1" '$1 == "launch:" { if (++l == n) a = $4 }
                 $1 == "clear:" || $1 == "miss:" { if (++o == n) { b = $4; w = $1 } }
                 END { if (a != "" && b != "") print w, b - a }' "$WORK/game.log"
}
sleep 0.3
pull

for _ in $(seq 100); do
  [ "$("$PROBE" store "$PULLSHOT_DATA_DIR/store.txt" clearStage 2>/dev/null || echo 0)" = 1 ] && break
  sleep 0.1
done
[ "$("$PROBE" store "$PULLSHOT_DATA_DIR/store.txt" clearStage)" = 1 ] || fail "the store does not show stage 1 cleared"
echo "e2e: the saved store shows stage 1 cleared"
wait_for "$WORK/clear.png" -2.6,-1.1,2.6,-0.1 "the clear overlay" "$OUT/clear.png"
[ "$("$PROBE" store "$PULLSHOT_DATA_DIR/store.txt" star1)" = 1 ] || fail "the store does not show stage 1's first-try star"
echo "e2e: the saved store shows stage 1's first-try star"
wait_for "$WORK/clear.png" -0.4,-0.3,0.4,0.5 "the first-try star on the clear overlay"

FIRST=$(flight 1)
[ -n "$FIRST" ] || fail "the game did not report the shot's launch and outcome"
echo "e2e: the shot ended $FIRST steps after its launch"

# Escape: back to the menu.
xdotool key Escape
wait_for "$WORK/menu.png" -3.6,-5.4,-2.4,-4.6 "back at the menu" "$OUT/menu.png"

# The same shot, paused in flight by the button at the left of the top bar.
at -2.6 4.4; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
wait_for "$WORK/stage.png" -0.6,-5.1,0.6,-3.9 "stage 1 again"
sleep 0.3
pull
sleep 0.15  # launched by now, and far from the goal (the flight takes 0.8 s)
at -3.4 6.5; xdotool mousedown 1; xdotool mouseup 1
wait_for "$WORK/pause.png" -2.6,0.9,2.6,1.6 "the pause card" "$OUT/pause.png"
[ "$(grep -c '^launch:' "$WORK/game.log")" = 2 ] || fail "the second shot was not launched before the pause"
[ -z "$(flight 2)" ] || fail "the second shot ended before the pause ($(flight 2))"
sleep 1.5
[ -z "$(flight 2)" ] || fail "the shot went on under the pause card ($(flight 2))"
echo "e2e: time stands still under the pause card"
at 1.925 -0.6; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
wait_for "$WORK/clear.png" -2.6,-1.1,2.6,-0.1 "the clear overlay after the pause" "$OUT/clear-after-pause.png"
SECOND=$(flight 2)
[ "$SECOND" = "$FIRST" ] || fail "paused, the shot ended '$SECOND' steps after its launch; unpaused '$FIRST'"
echo "e2e: paused and resumed, the shot ended $SECOND steps after its launch, as without the pause"

# Escape: back to the menu; Escape again: the game leaves.
xdotool key Escape
wait_for "$WORK/menu.png" -3.6,-5.4,-2.4,-4.6 "back at the menu" "$OUT/menu.png"
xdotool key Escape
for _ in $(seq 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not leave on Escape at the menu"
wait "$GAME_PID" || fail "the game ended with an error"
GAME_PID=""
echo "e2e: passed; screenshots in $OUT"
