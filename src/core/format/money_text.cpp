#include "core/format/money_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{

// Whether the exact value of `magnitude` lies exactly halfway between two neighbours with
// `decimals` decimals. With magnitude = m * 2^e (m odd), magnitude * 10^d * 2 = m * 5^d *
// 2^(e+d+1) is an odd integer exactly when e == -(d + 1).
bool isExactHalf(double magnitude, int decimals)
{
    if (magnitude == 0.0 || !std::isfinite(magnitude))
        return false;
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent); // magnitude = fraction * 2^exponent
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    while ((mantissa & 1U) == 0) {
        mantissa >>= 1;
        ++exponent;
    }
    return exponent == -(decimals + 1);
}

// Adds one unit in the last place of a plain decimal text ("9.99" gives "10.00").
void incrementLastDigit(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '.')
            continue;
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

std::string fixedDecimalAscii(double value, int decimals)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    decimals = std::clamp(decimals, 0, 20);
    const double magnitude = std::fabs(value);

    // 309 integer digits at most, a point, 21 decimals.
    std::array<char, 340> buffer{};
    std::string text;
    if (isExactHalf(magnitude, decimals)) {
        // The exact value has one more decimal, a 5; to_chars would round it to even.
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                          std::chars_format::fixed, decimals + 1);
        text.assign(buffer.data(), result.ptr - 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        incrementLastDigit(text);
    } else {
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                          std::chars_format::fixed, decimals);
        text.assign(buffer.data(), result.ptr);
    }

    const bool zero =
        std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '.'; });
    if (std::signbit(value) && !zero)
        text.insert(text.begin(), '-');
    return text;
}

QString fixedDecimalText(double value, int decimals)
{
    const std::string text = fixedDecimalAscii(value, decimals);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

std::string moneyAscii(double amount)
{
    std::string text = fixedDecimalAscii(amount, 2);
    text.insert(text[0] == '-' ? 1 : 0, 1, '$');
    return text;
}

QString moneyText(double amount)
{
    const std::string text = moneyAscii(amount);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString discountMoneyText(double amount)
{
    QString text = fixedDecimalText(std::fabs(amount), 2);
    return text.prepend(QLatin1String("-$"));
}

QString percentText(double value)
{
    return fixedDecimalText(value, 0) + QLatin1Char('%');
}
