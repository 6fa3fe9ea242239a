#!/usr/bin/env bash
# Drives the real register against the development back office on a virtual display: e-mail
# sign-in with a several-store account, store choice, the register, lock, PIN unlock, sign-out.
# Each step leaves a screenshot in the output folder. On a screen narrower than the wide layout
# (e.g. 600x900) the run stops after opening the register and closes the window from its title
# bar: lock, unlock and sign-out are driven at the wide layout only.
#
#   register_e2e.sh <bin dir> <output dir> [<screen width>x<screen height>]   (default 1280x800)
set -euo pipefail

BIN=$1
OUT=$2
SCREEN_SIZE=${3:-1280x800}
SCREEN_W=${SCREEN_SIZE%x*}
SCREEN_H=${SCREEN_SIZE#*x}
BUILD=$(cd "$BIN/.." && pwd)
LISTEN=127.0.0.2:18443
# The dev build trusts this CA and talks to $LISTEN.
TLS_DIR="$BUILD/e2e-tls"
rm -rf "$OUT"
mkdir -p "$OUT"
APP_LOG="$OUT/register.log"
BO_LOG="$OUT/dev-backoffice.log"

pids=()
cleanup() {
  local status=$?
  trap - EXIT
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  # The register runs under dbus-run-session, which does not pass the signal on.
  pkill -TERM -f "^$BIN/vidivo-pos" 2>/dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
  if ((status != 0)); then
    echo "--- register log"; tail -n 60 "$APP_LOG" 2>/dev/null || true
    echo "--- back office log"; tail -n 30 "$BO_LOG" 2>/dev/null || true
    echo "Screenshots so far: $OUT"
  fi
  exit "$status"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; shot "failure" || true; exit 1; }
step() { echo "== $*"; }

# Waits up to $2 seconds (default 20) for the command in $1 to succeed.
wait_for() {
  local what=$1 limit=${2:-20}
  for _ in $(seq 1 $((limit * 10))); do
    if eval "$what"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The register must draw on the virtual display, whatever the test run chose for other tests.
unset QT_QPA_PLATFORM QT_QUICK_BACKEND

# --- virtual display and window manager
display=120
while [[ -e "/tmp/.X11-unix/X$display" || -e "/tmp/.X$display-lock" ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 "${SCREEN_SIZE}x24" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display"
wait_for "xdpyinfo >/dev/null 2>&1" 10 || fail "the virtual display did not start"
openbox >/dev/null 2>&1 &
pids+=($!)

shot_no=0
shot() {
  shot_no=$((shot_no + 1))
  local file
  file=$(printf '%s/%02d-%s.png' "$OUT" "$shot_no" "$1")
  import -window root "$file"
  echo "   screenshot $file"
}

# --- development back office
BO_OUT="$OUT/dev-backoffice.out"
"$BIN/dev-backoffice" --listen "$LISTEN" --tls-dir "$TLS_DIR" >"$BO_OUT" 2>"$BO_LOG" &
pids+=($!)
wait_for "grep -q '^listening on ' '$BO_OUT'" 20 || fail "the back office did not start"
ADMIN="https://$LISTEN/__admin"
admin() { curl -sS --fail --cacert "$TLS_DIR/ca.pem" "$@"; }

# True once the back office has recorded a request for the path (method and path as given).
requested() {
  admin "$ADMIN/requests" | tr -d ' \n' | grep -q "\"method\":\"$1\",\"path\":\"$2\""
}

# --- the register (real program, its own home, real keyring in a private D-Bus session)
export QT_LOGGING_RULES="vidivo.router.info=true"
app_home="$OUT/home"
mkdir -p "$app_home"
HOME="$app_home" XDG_DATA_HOME="$app_home/data" XDG_CONFIG_HOME="$app_home/config" \
  XDG_CACHE_HOME="$app_home/cache" XDG_RUNTIME_DIR="$app_home/run" \
  bash -c 'mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR" && exec dbus-run-session -- bash -c "
    printf e2e-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
    exec \"\$0\"" "$1"' _ "$BIN/vidivo-pos" >"$APP_LOG" 2>&1 &
APP_PID=$!
pids+=($APP_PID)

# Waits for the register to report showing $1, after line $2 of its log.
shows() {
  local after=$1 path=$2
  tail -n +"$((after + 1))" "$APP_LOG" | grep -q "Showing $path\$"
}
log_lines() { wc -l <"$APP_LOG"; }

step "login screen"
wait_for "shows 0 /login" 30 || fail "the register did not show the login screen"
WID=
find_window() { WID=$(xdotool search --onlyvisible --name '^Vidivo POS$' 2>/dev/null | head -n 1); [[ -n "$WID" ]]; }
wait_for find_window 20 || fail "no register window on $DISPLAY"
xdotool windowactivate --sync "$WID" 2>/dev/null || xdotool windowfocus --sync "$WID"
sleep 1 # the first frames and the ripple settle
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }
# The window opens inside the screen, whatever size it asks for.
eval "$(xdotool getwindowgeometry --shell "$WID")"
echo "   window ${WIDTH}x${HEIGHT} at $X,$Y on a ${SCREEN_SIZE} screen"
if ((X < 0 || Y < 0 || X + WIDTH > SCREEN_W || Y + HEIGHT > SCREEN_H)); then
  shot "login-off-screen"
  fail "the window (${WIDTH}x${HEIGHT} at $X,$Y) runs off the ${SCREEN_SIZE} screen"
fi
WIN_W=$WIDTH
shot "login"

step "wrong password"
xdotool type --delay 20 "owner@vidivo.test"
xdotool key Tab
xdotool type --delay 20 "not-the-password"
xdotool key Return
wait_for "requested POST /api/v1/auth/login" 20 || fail "no sign-in request"
sleep 1
shot "login-error"
if requested GET /api/v1/stores; then fail "a refused sign-in went on to the stores"; fi

step "e-mail sign-in with several stores"
admin -X DELETE "$ADMIN/requests" >/dev/null
xdotool key ctrl+a # the password field keeps the focus and the typed text
xdotool type --delay 20 "demo1234"
xdotool key Return
wait_for "requested POST /api/v1/auth/login" 20 || fail "no sign-in request"
wait_for "requested GET /api/v1/stores" 20 || fail "no store list request"
sleep 1
shot "store-choice"

step "store choice"
mark=$(log_lines)
xdotool key Return # the store list has the focus
wait_for "shows $mark /register" 20 || fail "Enter at the store choice did not open the register"
sleep 1
shot "register"

# True once the back office has recorded a request whose text (path, query or body) holds $1.
recorded() { admin "$ADMIN/requests" | grep -q -- "$1"; }
# True once the register has looked $1 up as a member (GET /api/v1/pos/customers?q=$1).
member_lookup() { admin "$ADMIN/requests" | tr -d ' \n' | grep -q "\"query\":\[\[\"q\",\"$1\"\]\]"; }

if ((WIN_W >= 1024)); then
  # Wide layout: grid beside a 380-wide cart.
  CARD1=(356 255); SKU_FIELD=(750 75)
else
  # Narrow layout: the grid alone, the cart behind a floating bar.
  CARD1=(155 350); SKU_FIELD=(470 75)
fi

step "add by tap"
admin -X DELETE "$ADMIN/requests" >/dev/null
click "${CARD1[@]}"
sleep 0.5
shot "added-by-tap"
if ((WIN_W < 1024)); then
  # The cart is behind the floating bar; its panel evaluates promotions once it exists.
  step "the floating cart bar opens the cart"
  click 300 $((HEIGHT - 108)) # above the bottom navigation bar
  sleep 1
  shot "cart-sheet"
  xdotool key Escape
  sleep 0.5
fi
# Every change of the cart is evaluated for promotions: the tapped product is in the cart.
wait_for "recorded 'promotions/evaluate'" 20 || fail "a tap on a product card added nothing"

step "add by SKU"
admin -X DELETE "$ADMIN/requests" >/dev/null
click "${SKU_FIELD[@]}"
xdotool type --delay 120 "BAK-CRO-001" # slower than a scanner: typed by hand
xdotool key Return
wait_for "recorded 'promotions/evaluate'" 20 || fail "the SKU field added nothing"
if member_lookup BAK-CRO-001; then fail "a SKU typed by hand was looked up as a member"; fi
sleep 0.5
shot "added-by-sku"

step "scanner burst into the SKU field"
admin -X DELETE "$ADMIN/requests" >/dev/null
xdotool type --delay 8 "BAK-CRO-001"
xdotool key --delay 8 Return
wait_for "member_lookup BAK-CRO-001" 20 || fail "the scanner burst was not looked up as a member first"
wait_for "recorded 'promotions/evaluate'" 20 || fail "the scanner burst added nothing"
sleep 0.5
shot "added-by-scan"

if ((WIN_W >= 1024)); then
  step "attach a member by scanning a member card"
  admin -X DELETE "$ADMIN/requests" >/dev/null
  xdotool type --delay 8 "MBR-1002"
  xdotool key --delay 8 Return
  wait_for "member_lookup MBR-1002" 20 || fail "the member card was not looked up"
  # The attached member changes the order, which is evaluated again.
  wait_for "recorded 'promotions/evaluate'" 20 || fail "the member was not attached"
  sleep 0.5
  shot "member-attached"

  step "a new tab, then back to the first"
  click 1255 60 # "New Tab (Hold Order)"
  sleep 0.5
  shot "new-tab"
  admin -X DELETE "$ADMIN/requests" >/dev/null
  click 936 60 # "Tab 1"
  wait_for "recorded 'promotions/evaluate'" 20 || fail "switching back to the first tab showed nothing"
  sleep 0.5
  shot "first-tab-again"
fi

if ((WIN_W < 1024)); then
  step "close (narrow screen)"
  click $((WIN_W - 23)) 18 # the title bar's close button
  wait_for "! kill -0 $APP_PID 2>/dev/null" 20 || fail "the register did not close"
  wait "$APP_PID" || fail "the register exited with status $?"
  echo "PASS"
  exit 0
fi

step "lock"
mark=$(log_lines)
click 32 767 # the sidebar's lock button
wait_for "shows $mark /lock" 20 || fail "the lock button did not lock the register"
sleep 1
shot "locked"

step "unlock with a PIN"
admin -X DELETE "$ADMIN/requests" >/dev/null
click 126 237 # the first operator card: Olivia Owner, PIN 1111
sleep 0.5
shot "operator-chosen"
mark=$(log_lines)
xdotool key 1 1 1 1
wait_for "requested POST /api/v1/auth/pin/login" 20 || fail "typing the PIN sent no PIN sign-in"
wait_for "shows $mark /register" 20 || fail "the PIN did not unlock the register"
sleep 1
shot "unlocked"

step "sign out (More actions, Logout)"
admin -X DELETE "$ADMIN/requests" >/dev/null
mark=$(log_lines)
click 80 767
sleep 0.5
shot "more-actions"
click 140 756
wait_for "requested POST /api/v1/auth/logout" 20 || fail "Logout did not reach the back office"
wait_for "shows $mark /login" 20 || fail "Logout did not return to the login screen"
sleep 1
shot "signed-out"

step "close"
click $((WIN_W - 23)) 18 # the title bar's close button
wait_for "! kill -0 $APP_PID 2>/dev/null" 20 || fail "the register did not close"
wait "$APP_PID" || fail "the register exited with status $?"
if grep -nw "1111" "$APP_LOG"; then fail "the PIN reached the register's log"; fi
echo "PASS"
