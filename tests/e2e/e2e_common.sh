#!/usr/bin/env bash
# Shared by the end-to-end scripts (sourced): the virtual display and window manager, the
# development back office on the dev build's fixed address with its admin API, screenshots, and
# starting the real register. The caller sets BIN, OUT and SCREEN_SIZE first.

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
# With a thermal-printer stand-in the register prints to (raw TCP, jobs kept as text).
PRINTER=127.0.0.2:19100
"$BIN/dev-backoffice" --listen "$LISTEN" --tls-dir "$TLS_DIR" --printer-listen "$PRINTER" \
  --printer-out "$OUT/printer" >"$BO_OUT" 2>"$BO_LOG" &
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
# Receipts go to the printer stand-in (the register's preference file, as its settings write it).
# The scanner here is xdotool on a machine busy with other tests, so the register is calibrated to
# the longest gap its settings allow (150 ms); keys typed by hand come 300 ms apart.
mkdir -p "$app_home/config/Vidivo"
cat >"$app_home/config/Vidivo/Vidivo POS.conf" <<CONF
[preferences]
receipt_printer_mode=thermalNetwork
receipt_thermal_ip=${PRINTER%:*}
receipt_thermal_port=${PRINTER#*:}
pos_scanner_threshold_ms=150
CONF

# Starts the register with its log in $APP_LOG; $1 (optional) is put in front of PATH.
start_register() {
  local path_front=${1:-}
  PATH="${path_front:+$path_front:}$PATH" \
  HOME="$app_home" XDG_DATA_HOME="$app_home/data" XDG_CONFIG_HOME="$app_home/config" \
    XDG_CACHE_HOME="$app_home/cache" XDG_RUNTIME_DIR="$app_home/run" \
    bash -c 'mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR" && exec dbus-run-session -- bash -c "
      printf e2e-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
      exec \"\$0\"" "$1"' _ "$BIN/vidivo-pos" >"$APP_LOG" 2>&1 &
  APP_PID=$!
  pids+=($APP_PID)
}

# Starts the customer display (the same program with --customer-display) beside the register.
start_display() {
  HOME="$app_home" XDG_DATA_HOME="$app_home/data" XDG_CONFIG_HOME="$app_home/config" \
    XDG_CACHE_HOME="$app_home/cache" XDG_RUNTIME_DIR="$app_home/run" \
    "$BIN/vidivo-pos" --customer-display >"$OUT/display.log" 2>&1 &
  DISPLAY_PID=$!
  pids+=($DISPLAY_PID)
}

# Waits for the register to report showing $1, after line $2 of its log.
shows() {
  local after=$1 path=$2
  tail -n +"$((after + 1))" "$APP_LOG" | grep -q "Showing $path\$"
}
log_lines() { wc -l <"$APP_LOG"; }

WID=
find_window() { WID=$(xdotool search --onlyvisible --name '^Vidivo POS$' 2>/dev/null | head -n 1); [[ -n "$WID" ]]; }
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }

# Types $1 and Enter as a scanner's burst, in one xdotool run (starting another can take longer
# than a scanner's gap) and ahead of the other tests' processes for the CPU (as root; otherwise
# nice says so and types it at the usual priority).
scan() { nice -n -10 xdotool type --delay 8 "$1"$'\r'; }
