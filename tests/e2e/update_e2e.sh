#!/usr/bin/env bash
# Drives the real register's update offer against the development back office's signed release
# on a virtual display, in three runs of the program:
#   1. an optional update over the sign-in page, postponed with Escape;
#   2. a required update (no "Later", Escape ignored) whose installer fails its checksum: the
#      download's progress, then the refusal's text in the dialog;
#   3. a required update installed: the Authenticode check and msiexec are stand-ins on PATH
#      (scripts that answer "Valid|" and record their arguments), and the register ends itself.
#
#   update_e2e.sh <bin dir> <output dir>
set -euo pipefail

BIN=$1
OUT=$2
SCREEN_SIZE=1280x800
# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"

offer() { admin -X POST "$ADMIN/updates" -H 'Content-Type: application/json' -d "$1" >/dev/null; }
reports() { admin "$ADMIN/updates" | tr -d '\n'; }
logged() { grep -q -- "$1" "$APP_LOG"; }

# Starts the register and waits for its window and its update offer.
open_with_offer() {
  APP_LOG="$OUT/register-$1.log"
  start_register "${2:-}"
  wait_for find_window 30 || fail "no register window on $DISPLAY"
  xdotool windowactivate --sync "$WID" 2>/dev/null || xdotool windowfocus --sync "$WID"
  wait_for "logged 'Update 1.0.2 offered'" 30 || fail "no update was offered"
  sleep 1 # the dialog's opening transition
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  # The dialog is centred; "Download and install" sits right of and below its centre.
  INSTALL=($((WIDTH / 2 + 110)) $((HEIGHT / 2 + 53)))
}

# Ends the register and waits until its window is gone, so the next run's window is the one found.
stop_register() {
  kill -TERM "$APP_PID" 2>/dev/null || true
  pkill -TERM -f "^$BIN/vidivo-pos" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  wait_for "! pgrep -f '^$BIN/vidivo-pos' >/dev/null" 20 || fail "the register did not end"
  wait_for "! find_window" 10 || fail "the register's window stayed"
}

step "optional update over the sign-in page"
offer '{"decision":"optional","version":"1.0.2"}'
open_with_offer optional
shot "optional-offer"
xdotool key Escape
wait_for "logged 'Update 1.0.2 postponed'" 10 || fail "Escape did not postpone an optional update"
sleep 0.5
shot "optional-postponed"
stop_register

step "required update, installer spoiled"
offer '{"decision":"required","version":"1.0.2","tamper":"checksum"}'
admin -X POST "$ADMIN/faults/latency" -H 'Content-Type: application/json' \
  -d '{"path_prefix":"/downloads/","delay_ms":2500}' >/dev/null
open_with_offer required-spoiled
shot "required-offer"
xdotool key Escape
sleep 1
if logged "postponed"; then fail "Escape closed a required update"; fi
shot "required-escape-ignored"
click "${INSTALL[@]}"
sleep 0.8
shot "downloading"
wait_for "logged 'Update installation failed: Bad state: Installer checksum verification failed.'" 30 \
  || fail "the spoiled installer was not refused with its message"
wait_for "reports | grep -q '\"error_message\":\"Installer checksum verification failed.\"'" 10 \
  || fail "the failure was not reported to the back office"
sleep 0.5
shot "checksum-refused"
stop_register
admin -X DELETE "$ADMIN/faults" >/dev/null

step "required update installed"
offer '{"decision":"required","version":"1.0.2"}'
FAKES="$OUT/windows-stand-ins"
mkdir -p "$FAKES"
printf '#!/bin/sh\necho "Valid|"\n' >"$FAKES/powershell.exe"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/msiexec.args"\n' "$OUT" >"$FAKES/msiexec.exe"
chmod +x "$FAKES/powershell.exe" "$FAKES/msiexec.exe"
open_with_offer required "$FAKES"
click "${INSTALL[@]}"
wait_for "! kill -0 $APP_PID 2>/dev/null" 30 || fail "the register did not end for the installer"
wait "$APP_PID" || fail "the register exited with status $?"
wait_for "[[ -s '$OUT/msiexec.args' ]]" 10 || fail "msiexec was not started"
mapfile -t args <"$OUT/msiexec.args"
[[ ${#args[@]} -eq 2 && ${args[0]} == "/i" && ${args[1]} == *.msi ]] \
  || fail "msiexec got: ${args[*]}"
[[ -f ${args[1]} ]] || fail "the installer ${args[1]} was not left for msiexec"
reports | grep -q '"install_status":"downloaded"' || fail "no \"downloaded\" report"
marker=$(find "$app_home" -name pos_pending_update.txt | head -n 1)
[[ -n $marker && $(cat "$marker") == "1.0.2" ]] || fail "no pending-update marker for 1.0.2"
echo "PASS"
