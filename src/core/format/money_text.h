#pragma once

#include <QString>
#include <string>

// Amounts as the register shows and prints them. Amounts are doubles end to end and are rounded
// only here: halves go away from zero, judged on the exact binary value (0.125 gives 0.13, while
// 2.675 gives 2.67 because the double is 2.67499...).

// `value` with exactly `decimals` decimals (0..20); "-" only when the rounded text is not zero.
[[nodiscard]] QString fixedDecimalText(double value, int decimals);

// "$12.50"; a negative amount as "-$3.30".
[[nodiscard]] QString moneyText(double amount);

// The same texts as plain ASCII, for byte streams built in a hot loop (receipts).
std::string fixedDecimalAscii(double value, int decimals);
std::string moneyAscii(double amount);

// A discount: "-$" followed by the absolute amount, whatever its sign.
[[nodiscard]] QString discountMoneyText(double amount);

// A percentage discount: the value without decimals followed by "%" ("10%").
[[nodiscard]] QString percentText(double value);
