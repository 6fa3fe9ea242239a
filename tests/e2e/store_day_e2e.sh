#!/usr/bin/env bash
# A store's day through the real register against the development back office, on a virtual
# display of 1280x800 (the wide layout) or 600x900 (the narrow one, with the bottom navigation and
# the cart behind its floating bar): shift tracking switched on, a shift opened, a sale, the shift closed short and
# its report; a return of one item approved by a manager's PIN with the credit note printed to the
# printer stand-in; the restaurant template and its floor map with a table's bill; a customer group
# and a member in it; the dashboard; a promotion created and one deleted; a notification read and
# one dismissed. Each step leaves a screenshot in the output folder.
#
#   store_day_e2e.sh <bin dir> <output dir> [1280x800 | 600x900]   (default 1280x800)
set -euo pipefail

BIN=$1
OUT=$2
SCREEN_SIZE=${3:-1280x800}
# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"
start_register

# Where things are in the window. Dialogs are centred, so their controls move by DX between sizes.
if [[ $SCREEN_SIZE == 1280x800 ]]; then
  NAV_REGISTER=(88 140); NAV_HISTORY=(110 192); NAV_SETTINGS=(88 244)
  DRAG_X=270; DRAG_FROM=700; DRAG_TO=200; DX=0
  TRACKING_DRAGS=2; TRACKING_SWITCH=(1149 437)
  SHIFT_DRAGS=4; SHIFT_BUTTON=(1100 168); REPORT_ROW=(760 275); REPORT_BACK=(272 68)
  CARD1=(356 255); CARD2=(569 255); CART_BAR=(); CHARGE=(1090 762)
  PLUS_TEN=(764 340); CONFIRM=(804 614); CLOSE_SUMMARY=(758 607)
  NEWEST_ORDER=(476 123); PROCESS_RETURN=(826 497)
  RESTAURANT_CHIP=(557 354); TABLE2=(561 300); ADD_ITEMS=(1089 419); MENU_CARD1=(356 300)
  BACK_TO_FLOOR=(790 85)
  CUSTOMER_DRAGS=6; MANAGE_CUSTOMERS=(760 246); DASHBOARD=(760 377); PAGE_BACK=(272 64)
  MEMBERS_TAB=(356 116); GROUPS_TAB=(867 116); ADD_GROUP=(1188 178); ADD_MEMBER=(1183 178)
  MEMBER_SEARCH=(680 175)
  PROMOTION_DRAGS=1; ADD_RULE=(1126 48); DELETE_LOCAL_RULE=(1168 336)
  BELL=(1124 18); CLOSE_WINDOW=(1257 18)
elif [[ $SCREEN_SIZE == 600x900 ]]; then
  NAV_REGISTER=(103 770); NAV_HISTORY=(300 770); NAV_SETTINGS=(496 770)
  DRAG_X=8; DRAG_FROM=650; DRAG_TO=200; DX=-340
  TRACKING_DRAGS=2; TRACKING_SWITCH=(533 527)
  SHIFT_DRAGS=4; SHIFT_BUTTON=(465 352); REPORT_ROW=(300 462); REPORT_BACK=(32 68)
  CARD1=(155 300); CARD2=(445 300); CART_BAR=(300 692); CHARGE=(300 765)
  PLUS_TEN=(234 575); CONFIRM=(300 687); CLOSE_SUMMARY=(418 607)
  NEWEST_ORDER=(300 123); PROCESS_RETURN=(112 506)
  RESTAURANT_CHIP=(253 354); TABLE2=(430 288); ADD_ITEMS=(); MENU_CARD1=(155 380)
  BACK_TO_FLOOR=(490 85)
  CUSTOMER_DRAGS=7; MANAGE_CUSTOMERS=(300 157); DASHBOARD=(300 299); PAGE_BACK=(32 64)
  MEMBERS_TAB=(150 116); GROUPS_TAB=(407 116); ADD_GROUP=(508 178); ADD_MEMBER=(503 178)
  MEMBER_SEARCH=(220 175)
  PROMOTION_DRAGS=0; ADD_RULE=(510 425); DELETE_LOCAL_RULE=(551 713)
  BELL=(444 18); CLOSE_WINDOW=(577 18)
else
  fail "no coordinates for a $SCREEN_SIZE screen"
fi
# A click on a centred dialog's control, given where it is in the 1280-wide window.
dialog_click() { click $(($1 + DX)) "$2"; }

recorded() { admin "$ADMIN/requests" | grep -q -- "$1"; }
jobs_printed() { admin "$ADMIN/printer" | grep -o '"number":' | wc -l; }
clear_requests() { admin -X DELETE "$ADMIN/requests" >/dev/null; }
# True once the back office has been asked for customers matching $1.
searched() { admin "$ADMIN/requests" | tr -d ' \n' | grep -q "\"q\",\"$1\""; }
# Scrolls the settings page by dragging its margin: each drag moves it by the same distance.
scroll_settings() {
  for _ in $(seq 1 "$1"); do
    xdotool mousemove --window "$WID" "$DRAG_X" "$DRAG_FROM" mousedown 1
    sleep 0.1
    for i in $(seq 1 20); do
      xdotool mousemove --window "$WID" "$DRAG_X" $((DRAG_FROM + (DRAG_TO - DRAG_FROM) * i / 20))
      sleep 0.02
    done
    sleep 0.3 # no flick: the page stops where the pointer does
    xdotool mouseup 1
    sleep 0.5
  done
}
open_settings() { click "${NAV_SETTINGS[@]}"; sleep 1.2; }
open_register() { click "${NAV_REGISTER[@]}"; sleep 1.2; }
open_history() { click "${NAV_HISTORY[@]}"; sleep 1.5; }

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
scroll_settings "$TRACKING_DRAGS"
click "${TRACKING_SWITCH[@]}" # "Shift Drawer Tracking"
sleep 0.8
shot "shift-tracking-on"
open_register
shot "register-shift-gate"

step "open a shift"
open_settings
scroll_settings "$SHIFT_DRAGS"
clear_requests
click "${SHIFT_BUTTON[@]}" # "Open Cash Shift Drawer"
sleep 1
dialog_click 640 430 # notes
xdotool type --delay 20 "Morning float"
shot "open-shift-dialog"
dialog_click 774 495 # "Open Shift"
wait_for "requested POST /api/v1/pos/shifts" 20 || fail "opening the shift sent nothing"
recorded 'opening_balance\\":100.0' || fail "the opening float was not the prefilled 100.00"
sleep 1
shot "shift-open"

step "a cash sale of two products"
open_register
clear_requests
click "${CARD1[@]}" # Classic Tee, $19.90
sleep 0.5
click "${CARD2[@]}" # V-Neck Tee, $21.50
wait_for "recorded 'promotions/evaluate'" 20 || fail "the taps added nothing"
sleep 1
if ((${#CART_BAR[@]})); then
  click "${CART_BAR[@]}" # the floating cart bar, once it has slid in, opens the cart
  sleep 1
  shot "cart-sheet"
fi
click "${CHARGE[@]}"
sleep 1
click "${PLUS_TEN[@]}" # the total plus $10
sleep 0.3
click "${CONFIRM[@]}"
wait_for "requested POST /api/v1/pos/orders" 20 || fail "the sale was not posted"
recorded 'total\\":45.54' || fail "the sale's total is not 45.54"
sleep 1
shot "sale-complete"
click "${CLOSE_SUMMARY[@]}"
sleep 0.5

step "the sale in the history"
open_history
click "${NEWEST_ORDER[@]}"
sleep 0.8
shot "history"

step "close the shift short"
open_settings
scroll_settings "$SHIFT_DRAGS"
clear_requests
click "${SHIFT_BUTTON[@]}" # "Close Cash Shift Drawer"
sleep 1
dialog_click 640 320 # expected closing cash
xdotool key ctrl+a
xdotool type --delay 20 "145.54"
dialog_click 640 395 # actual cash counted
xdotool key ctrl+a
xdotool type --delay 20 "140.00"
dialog_click 640 470
xdotool type --delay 20 "Short at close"
shot "close-shift-dialog"
dialog_click 778 532 # "Close Shift"
wait_for "requested POST /api/v1/pos/shifts/shf_0001/close" 20 || fail "closing the shift sent nothing"
recorded 'closing_balance\\":145.54,\\"actual_balance\\":140.0' || fail "the counted close was not sent"
sleep 1
shot "shift-closed"

step "the shift report"
click "${REPORT_ROW[@]}" # "Last Shift Report"
wait_for "requested GET /api/v1/pos/shifts/shf_0001/report" 20 || fail "the report was not read"
sleep 1
shot "shift-report"
click "${REPORT_BACK[@]}"

# --- a return
step "return one item with a manager's PIN"
open_history
click "${NEWEST_ORDER[@]}"
sleep 1
clear_requests
click "${PROCESS_RETURN[@]}"
sleep 1
dialog_click 845 370 # one Classic Tee
sleep 0.3
shot "return-dialog"
dialog_click 782 532 # "Process Return"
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
click "${RESTAURANT_CHIP[@]}"
sleep 1
shot "restaurant-template"
open_register
shot "floor-map"

step "a table's bill"
clear_requests
click "${TABLE2[@]}" # the first tap selects the table and keeps the map
sleep 0.8
shot "table-chosen"
if ((${#ADD_ITEMS[@]})); then
  click "${ADD_ITEMS[@]}" # "Add Items / Open Menu"
else
  click "${TABLE2[@]}" # a tap on the selected table opens its menu
fi
sleep 1
click "${MENU_CARD1[@]}" # Classic Tee
wait_for "recorded 'promotions/evaluate'" 20 || fail "the table's first item was not added"
sleep 0.5
shot "table-menu"
click "${BACK_TO_FLOOR[@]}"
sleep 1
shot "floor-map-with-bill"

# --- customers and groups
step "a customer group"
open_settings
scroll_settings "$CUSTOMER_DRAGS"
click "${MANAGE_CUSTOMERS[@]}"
sleep 1.5
click "${GROUPS_TAB[@]}"
sleep 1
clear_requests
click "${ADD_GROUP[@]}"
sleep 1
xdotool type --delay 20 "Night Owls"
dialog_click 640 465 # discount value
xdotool key ctrl+a
xdotool type --delay 20 "12.5"
shot "group-form"
dialog_click 770 535 # "Save Group"
wait_for "requested POST /api/v1/pos/customer-groups" 20 || fail "the group was not created"
recorded 'Night Owls\\",\\"discount_type\\":\\"percentage\\",\\"discount_value\\":12.5' \
  || fail "the group's body is wrong"
sleep 1
shot "groups"

step "a member in it"
click "${MEMBERS_TAB[@]}"
sleep 1
clear_requests
click "${ADD_MEMBER[@]}"
sleep 1
xdotool type --delay 20 "Nora Quinn"
dialog_click 637 268 # phone
xdotool type --delay 20 "+1 555 0199"
dialog_click 637 483 # group
sleep 0.8
dialog_click 476 725 # "Night Owls", the last group
sleep 0.6
shot "member-form"
dialog_click 779 657 # "Save Account"
wait_for "requested POST /api/v1/pos/customers" 20 || fail "the member was not created"
recorded 'group_id\\":\\"grp_0001\\",\\"name\\":\\"Nora Quinn' || fail "the member is not in the new group"
sleep 1
shot "members"
click "${MEMBER_SEARCH[@]}"
xdotool type --delay 60 "Nora"
wait_for "searched Nora" 20 || fail "the search asked nothing"
sleep 1
shot "member-search"
click "${PAGE_BACK[@]}" # back to the settings
sleep 1

step "the dashboard"
clear_requests
click "${DASHBOARD[@]}"
wait_for "requested GET /api/v1/pos/analytics/summary" 20 || fail "the dashboard read nothing"
sleep 1.5
shot "dashboard"
click "${PAGE_BACK[@]}"
sleep 1

# --- promotions
step "create a promotion"
scroll_settings "$PROMOTION_DRAGS"
clear_requests
click "${ADD_RULE[@]}"
sleep 1
xdotool type --delay 20 "Friday Fifteen"
dialog_click 640 342 # value
xdotool type --delay 20 "15"
dialog_click 643 658 # Friday
dialog_click 435 658 # Monday
sleep 0.3
shot "promotion-form"
dialog_click 809 726 # "Create"
wait_for "requested POST /api/v1/pos/promotions" 20 || fail "the promotion was not created"
recorded 'Friday Fifteen' || fail "the promotion's name was not sent"
recorded 'days_of_week\\":\\"5,1' || fail "the days were not sent in the order chosen"
sleep 1
shot "promotion-created"

step "delete a promotion"
click "${DELETE_LOCAL_RULE[@]}" # "Downtown \$5 Off \$40", the store's own rule
sleep 1
shot "promotion-delete-question"
dialog_click 789 438 # "Delete"
wait_for "requested DELETE /api/v1/pos/promotions/prm_dtn_5off" 20 || fail "the rule was not deleted"
sleep 1.5
shot "promotion-deleted"

# --- notifications
step "read and dismiss notifications"
clear_requests
click "${BELL[@]}"
sleep 1.5
shot "notifications"
dialog_click 600 198 # the newest, unread
wait_for "recorded '/read'" 20 || fail "opening a notification did not mark it read"
sleep 1
dialog_click 849 270 # dismiss the second
wait_for "recorded '/dismiss'" 20 || fail "the notification was not dismissed"
sleep 1.5
shot "notifications-after"
dialog_click 842 648 # "Close"
sleep 0.5

step "close"
click "${CLOSE_WINDOW[@]}" # the title bar's close button
wait_for "! kill -0 $APP_PID 2>/dev/null" 20 || fail "the register did not close"
wait "$APP_PID" || fail "the register exited with status $?"
if grep -nw "1111" "$APP_LOG"; then fail "the PIN reached the register's log"; fi
echo "PASS"
