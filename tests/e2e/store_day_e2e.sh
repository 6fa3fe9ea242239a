#!/usr/bin/env bash
# A store's day through the real register against the development back office, on a 1280x800
# virtual display: shift tracking switched on, a shift opened, a sale, the shift closed short and
# its report; a return of one item approved by a manager's PIN with the credit note printed to the
# printer stand-in; the restaurant template and its floor map with a table's bill; a customer group
# and a member in it; the dashboard; a promotion created and one deleted; a notification read and
# one dismissed. Each step leaves a screenshot in the output folder.
#
#   store_day_e2e.sh <bin dir> <output dir>
set -euo pipefail

BIN=$1
OUT=$2
SCREEN_SIZE=1280x800
# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"
start_register

recorded() { admin "$ADMIN/requests" | grep -q -- "$1"; }
jobs_printed() { admin "$ADMIN/printer" | grep -o '"number":' | wc -l; }
clear_requests() { admin -X DELETE "$ADMIN/requests" >/dev/null; }
# True once the back office has been asked for customers matching $1.
searched() { admin "$ADMIN/requests" | tr -d ' \n' | grep -q "\"q\",\"$1\""; }
# Scrolls the settings page by dragging its margin: each drag moves it by the same 450 px.
scroll_settings() {
  for _ in $(seq 1 "$1"); do
    xdotool mousemove --window "$WID" 270 700 mousedown 1
    sleep 0.1
    for i in $(seq 1 20); do
      xdotool mousemove --window "$WID" 270 $((700 + (200 - 700) * i / 20))
      sleep 0.02
    done
    sleep 0.3 # no flick: the page stops where the pointer does
    xdotool mouseup 1
    sleep 0.5
  done
}
open_settings() { click 88 244; sleep 1.2; }
open_register() { click 88 140; sleep 1.2; }
open_history() { click 110 192; sleep 1.5; }

step "sign in"
wait_for "shows 0 /login" 30 || fail "the register did not show the login screen"
wait_for find_window 20 || fail "no register window on $DISPLAY"
xdotool windowactivate --sync "$WID" 2>/dev/null || xdotool windowfocus --sync "$WID"
sleep 1
xdotool type --delay 20 "owner@vidivo.test"
xdotool key Tab
xdotool type --delay 20 "demo1234"
xdotool key Return
wait_for "requested GET /api/v1/stores" 20 || fail "no store list request"
sleep 1
mark=$(log_lines)
xdotool key Return
wait_for "shows $mark /register" 20 || fail "the store choice did not open the register"
sleep 1

# --- the shift
step "switch shift tracking on"
open_settings
scroll_settings 2
click 1149 437 # "Shift Drawer Tracking"
sleep 0.8
shot "shift-tracking-on"
open_register
shot "register-shift-gate"

step "open a shift"
open_settings
scroll_settings 4
clear_requests
click 1069 168 # "Open Cash Shift Drawer"
sleep 1
click 640 430 # notes
xdotool type --delay 20 "Morning float"
shot "open-shift-dialog"
click 774 495 # "Open Shift"
wait_for "requested POST /api/v1/pos/shifts" 20 || fail "opening the shift sent nothing"
recorded 'opening_balance\\":100.0' || fail "the opening float was not the prefilled 100.00"
sleep 1
shot "shift-open"

step "a cash sale of two products"
open_register
clear_requests
click 356 255 # Classic Tee, $19.90
sleep 0.5
click 569 255 # V-Neck Tee, $21.50
wait_for "recorded 'promotions/evaluate'" 20 || fail "the taps added nothing"
sleep 0.5
click 1090 762 # Charge
sleep 1
click 764 340 # the total plus $10
sleep 0.3
click 804 614 # confirm
wait_for "requested POST /api/v1/pos/orders" 20 || fail "the sale was not posted"
recorded 'total\\":45.54' || fail "the sale's total is not 45.54"
sleep 1
shot "sale-complete"
click 758 607 # close the summary
sleep 0.5

step "the sale in the history"
open_history
click 476 123 # the newest order
sleep 0.8
shot "history"

step "close the shift short"
open_settings
scroll_settings 4
clear_requests
click 1081 168 # "Close Cash Shift Drawer"
sleep 1
click 640 320 # expected closing cash
xdotool key ctrl+a
xdotool type --delay 20 "145.54"
click 640 395 # actual cash counted
xdotool key ctrl+a
xdotool type --delay 20 "140.00"
click 640 470
xdotool type --delay 20 "Short at close"
shot "close-shift-dialog"
click 778 532 # "Close Shift"
wait_for "requested POST /api/v1/pos/shifts/shf_0001/close" 20 || fail "closing the shift sent nothing"
recorded 'closing_balance\\":145.54,\\"actual_balance\\":140.0' || fail "the counted close was not sent"
sleep 1
shot "shift-closed"

step "the shift report"
click 760 275 # "Last Shift Report"
wait_for "requested GET /api/v1/pos/shifts/shf_0001/report" 20 || fail "the report was not read"
sleep 1
shot "shift-report"
click 272 68 # back

# --- a return
step "return one item with a manager's PIN"
open_history
click 476 123
sleep 0.8
clear_requests
click 826 497 # "Process Return"
sleep 1
click 845 370 # one Classic Tee
sleep 0.3
shot "return-dialog"
click 782 532 # "Process Return"
sleep 1
shot "return-approval"
if requested POST "/api/v1/pos/orders/.*/refunds"; then fail "the return was posted before its approval"; fi
xdotool key 1 1 1 1 # Olivia Owner
wait_for "requested POST /api/v1/approvals/supervisor-authorizations" 20 || fail "no approval request"
wait_for "recorded '/refunds'" 20 || fail "the approved return was not posted"
recorded 'refunded_amount\\":21.89' || fail "the credit is not one Classic Tee with its tax"
wait_for "((\$(jobs_printed) == 1))" 20 || fail "no credit note reached the printer"
admin "$ADMIN/printer" | grep -q 'CREDIT NOTE' || fail "the printed job is not a credit note"
admin "$ADMIN/printer" | grep -q 'TOTAL REFUNDED: \$21.89' || fail "the credit note's total is wrong"
sleep 0.5
shot "returned"

# --- the restaurant template and its floor map
step "restaurant template"
open_settings
click 557 354 # "Restaurant / Cafe"
sleep 1
shot "restaurant-template"
open_register
shot "floor-map"

step "a table's bill"
clear_requests
click 561 300 # Table 2
sleep 0.8
shot "table-chosen"
click 1089 419 # "Add Items / Open Menu"
sleep 1
click 356 300 # Classic Tee
wait_for "recorded 'promotions/evaluate'" 20 || fail "the table's first item was not added"
sleep 0.5
shot "table-menu"
click 790 85 # "Back to Floor Plan"
sleep 1
shot "floor-map-with-bill"

# --- customers and groups
step "a customer group"
open_settings
scroll_settings 6
click 760 246 # "Manage Members & Groups"
sleep 1.5
click 867 116 # "Groups & Discounts"
sleep 1
clear_requests
click 1188 178 # "Add Group"
sleep 1
xdotool type --delay 20 "Night Owls"
click 640 465 # discount value
xdotool key ctrl+a
xdotool type --delay 20 "12.5"
shot "group-form"
click 770 535 # "Save Group"
wait_for "requested POST /api/v1/pos/customer-groups" 20 || fail "the group was not created"
recorded 'Night Owls\\",\\"discount_type\\":\\"percentage\\",\\"discount_value\\":12.5' \
  || fail "the group's body is wrong"
sleep 1
shot "groups"

step "a member in it"
click 356 116 # "Customers / Members"
sleep 1
clear_requests
click 1183 178 # "Add Member"
sleep 1
xdotool type --delay 20 "Nora Quinn"
click 637 268 # phone
xdotool type --delay 20 "+1 555 0199"
click 637 483 # group
sleep 0.8
click 476 725 # "Night Owls", the last group
sleep 0.6
shot "member-form"
click 779 657 # "Save Account"
wait_for "requested POST /api/v1/pos/customers" 20 || fail "the member was not created"
recorded 'group_id\\":\\"grp_0001\\",\\"name\\":\\"Nora Quinn' || fail "the member is not in the new group"
sleep 1
shot "members"
click 680 175 # search
xdotool type --delay 60 "Nora"
wait_for "searched Nora" 20 || fail "the search asked nothing"
sleep 1
shot "member-search"
click 272 64 # back to the settings
sleep 1

step "the dashboard"
clear_requests
click 760 377 # "Performance Dashboard"
wait_for "requested GET /api/v1/pos/analytics/summary" 20 || fail "the dashboard read nothing"
sleep 1.5
shot "dashboard"
click 272 64
sleep 1

# --- promotions
step "create a promotion"
scroll_settings 1
clear_requests
click 1126 48 # "Add Rule"
sleep 1
xdotool type --delay 20 "Friday Fifteen"
click 640 342 # value
xdotool type --delay 20 "15"
click 643 658 # Friday
click 435 658 # Monday
sleep 0.3
shot "promotion-form"
click 809 726 # "Create"
wait_for "requested POST /api/v1/pos/promotions" 20 || fail "the promotion was not created"
recorded 'Friday Fifteen' || fail "the promotion's name was not sent"
recorded 'days_of_week\\":\\"5,1' || fail "the days were not sent in the order chosen"
sleep 1
shot "promotion-created"

step "delete a promotion"
click 1168 336 # "Downtown \$5 Off \$40", the store's own rule
sleep 1
shot "promotion-delete-question"
click 789 438 # "Delete"
wait_for "requested DELETE /api/v1/pos/promotions/prm_dtn_5off" 20 || fail "the rule was not deleted"
sleep 1.5
shot "promotion-deleted"

# --- notifications
step "read and dismiss notifications"
clear_requests
click 1124 18 # the bell
sleep 1.5
shot "notifications"
click 600 198 # the newest, unread
wait_for "recorded '/read'" 20 || fail "opening a notification did not mark it read"
sleep 1
click 849 270 # dismiss the second
wait_for "recorded '/dismiss'" 20 || fail "the notification was not dismissed"
sleep 1.5
shot "notifications-after"
click 842 648 # "Close"
sleep 0.5

step "close"
click 1257 18 # the title bar's close button
wait_for "! kill -0 $APP_PID 2>/dev/null" 20 || fail "the register did not close"
wait "$APP_PID" || fail "the register exited with status $?"
if grep -nw "1111" "$APP_LOG"; then fail "the PIN reached the register's log"; fi
echo "PASS"
