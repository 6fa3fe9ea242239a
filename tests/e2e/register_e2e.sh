#!/usr/bin/env bash
# Drives the real register against the development back office on a virtual display: e-mail
# sign-in with a several-store account, store choice, the register (adding by tap, SKU and scan,
# a member, tabs), then with the customer display beside it a promotion picked, a card sale
# approved by a manager's PIN and a cash sale with change, both receipts printed to the printer
# stand-in; lock, PIN unlock, sign-out.
# Each step leaves a screenshot in the output folder. On a screen narrower than the wide layout
# (e.g. 600x900) the member, promotion and tabs are driven inside the cart's sheet, then the
# window is closed from its title bar: the customer display, the sales, lock, unlock and sign-out
# are driven at the wide layout only.
#
#   register_e2e.sh <bin dir> <output dir> [<screen width>x<screen height>]   (default 1280x800)
set -euo pipefail

BIN=$1
OUT=$2
SCREEN_SIZE=${3:-1280x800}
# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"
start_register

step "login screen"
wait_for "shows 0 /login" 30 || fail "the register did not show the login screen"
wait_for find_window 20 || fail "no register window on $DISPLAY"
xdotool windowactivate --sync "$WID" 2>/dev/null || xdotool windowfocus --sync "$WID"
sleep 1 # the first frames and the ripple settle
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
xdotool type --delay 300 "BAK-CRO-001" # far slower than a scanner: typed by hand
xdotool key Return
wait_for "recorded 'promotions/evaluate'" 20 || fail "the SKU field added nothing"
if member_lookup BAK-CRO-001; then fail "a SKU typed by hand was looked up as a member"; fi
sleep 0.5
shot "added-by-sku"

step "scanner burst into the SKU field"
admin -X DELETE "$ADMIN/requests" >/dev/null
scan BAK-CRO-001
wait_for "member_lookup BAK-CRO-001" 20 || fail "the scanner burst was not looked up as a member first"
wait_for "recorded 'promotions/evaluate'" 20 || fail "the scanner burst added nothing"
sleep 0.5
shot "added-by-scan"

step "attach a member by scanning a member card"
admin -X DELETE "$ADMIN/requests" >/dev/null
scan MBR-1002
wait_for "member_lookup MBR-1002" 20 || fail "the member card was not looked up"
# The attached member changes the order, which is evaluated again.
wait_for "recorded 'promotions/evaluate'" 20 || fail "the member was not attached"
sleep 0.5
if ((WIN_W < 1024)); then
  click 300 $((HEIGHT - 108)) # the floating cart bar (a notice over it takes no click)
  sleep 1
fi
shot "member-attached"

if ((WIN_W < 1024)); then
  # Narrow layout: the promotion and the tabs inside the cart's sheet.
  step "pick a promotion, a new tab, then back to the first (narrow)"
  click 99 532 # the first chip under "Applicable promotions"
  sleep 0.8
  shot "promotion-picked"
  click $((WIN_W - 25)) 168 # "New Tab (Hold Order)"
  sleep 0.8
  shot "new-tab"
  admin -X DELETE "$ADMIN/requests" >/dev/null
  click 36 168 # "Tab 1"
  wait_for "recorded 'promotions/evaluate'" 20 || fail "switching back to the first tab showed nothing"
  sleep 0.5
  shot "first-tab-again"
  xdotool key Escape
  sleep 0.5
fi

if ((WIN_W >= 1024)); then
  step "a new tab, then back to the first"
  click 1255 60 # "New Tab (Hold Order)"
  sleep 0.5
  shot "new-tab"
  admin -X DELETE "$ADMIN/requests" >/dev/null
  click 936 60 # "Tab 1"
  wait_for "recorded 'promotions/evaluate'" 20 || fail "switching back to the first tab showed nothing"
  sleep 0.5
  shot "first-tab-again"

  # --- selling, with the customer display beside the register
  find_display() { DWID=$(xdotool search --onlyvisible --name '^Customer Display$' 2>/dev/null | head -n 1); [[ -n "$DWID" ]]; }
  # Raises the display window for its screenshot, then gives the register the focus back.
  display_shot() {
    xdotool windowactivate --sync "$DWID" 2>/dev/null || true
    sleep 0.5
    shot_no=$((shot_no + 1))
    import -window "$DWID" "$(printf '%s/%02d-%s.png' "$OUT" "$shot_no" "$1")"
    echo "   display screenshot $1"
    xdotool windowactivate --sync "$WID" 2>/dev/null || true
    sleep 0.3
  }
  jobs_printed() { admin "$ADMIN/printer" | grep -o '"number":' | wc -l; }
  # Where the payment dialog and the receipt summary put their controls in a 1280x800 window.
  CHARGE=(1090 762); CARD_TILE=(476 300); PLUS_TEN=(764 340); CONFIRM=(804 614)
  PRINT=(555 555); CLOSE_SUMMARY=(758 607)
  FIRST_PROMOTION=(960 503) # the first chip under "Applicable promotions"

  step "the customer display"
  start_display
  wait_for find_display 30 || fail "no customer display window"
  wait_for "grep -q 'Customer display client connected! Total: 1' '$APP_LOG'" 20 \
    || fail "the display did not connect to the register"
  xdotool windowactivate --sync "$WID"
  admin -X DELETE "$ADMIN/requests" >/dev/null
  click "${CARD1[@]}" # a change of the cart: the display shows it
  wait_for "recorded 'promotions/evaluate'" 20 || fail "the tap added nothing"
  sleep 1
  display_shot "display-cart"

  step "pick a promotion"
  click "${FIRST_PROMOTION[@]}" # applied to the tab as a cash discount
  sleep 1
  shot "promotion-picked"
  display_shot "display-promotion"

  step "card sale with the promotion, approved by a manager's PIN"
  admin -X DELETE "$ADMIN/requests" >/dev/null
  click "${CHARGE[@]}"
  sleep 1
  shot "checkout"
  click "${CARD_TILE[@]}"
  sleep 0.3
  click "${CONFIRM[@]}"
  sleep 1
  shot "manager-approval"
  if requested POST /api/v1/pos/orders; then fail "a discounted sale was posted before its approval"; fi
  xdotool key 1 1 1 1 # Olivia Owner
  wait_for "requested POST /api/v1/approvals/supervisor-authorizations" 20 || fail "no approval request"
  wait_for "requested POST /api/v1/pos/orders" 20 || fail "the approved sale was not posted"
  recorded 'x-approval-request-id' || fail "the sale did not carry its approval"
  recorded 'discount_type\\":\\"cash' || fail "the picked promotion was not the sale's discount"
  sleep 1
  shot "card-sale-complete"
  display_shot "display-thank-you"
  click "${PRINT[@]}"
  wait_for "((\$(jobs_printed) == 1))" 20 || fail "Print sent nothing to the printer"
  admin "$ADMIN/printer" | grep -q 'Payment: CARD' || fail "the receipt is not the card sale's"
  sleep 0.5
  shot "card-sale-printed"
  click "${CLOSE_SUMMARY[@]}"
  sleep 5.5 # the display thanks the customer for 5 s
  display_shot "display-welcome"

  step "cash sale with change"
  admin -X DELETE "$ADMIN/requests" >/dev/null
  click "${CARD1[@]}"
  wait_for "recorded 'promotions/evaluate'" 20 || fail "the tap added nothing"
  sleep 0.5
  click "${CHARGE[@]}"
  sleep 1
  click "${PLUS_TEN[@]}" # the total plus $10
  sleep 0.3
  shot "cash-checkout"
  click "${CONFIRM[@]}"
  wait_for "requested POST /api/v1/pos/orders" 20 || fail "the cash sale was not posted"
  sleep 1
  shot "cash-sale-complete"
  display_shot "display-thank-you-again"
  click "${PRINT[@]}"
  wait_for "((\$(jobs_printed) == 2))" 20 || fail "Print sent nothing to the printer"
  admin "$ADMIN/printer" | grep -q 'Payment: CASH' || fail "the receipt is not the cash sale's"
  click "${CLOSE_SUMMARY[@]}"
  sleep 0.5
  shot "after-the-sales"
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
