/*
 * Reads decimal text into a double and writes a double with the fewest digits that read back to
 * the same value. Both directions use the charconv functions, so the locale plays no part. Writing
 * takes the digits and exponent from the scientific form and places the point itself, in one of
 * four layouts chosen by the size of the exponent.
 */
#include "core/format/decimal_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

std::optional<double> parseDecimal(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;

    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed =
            (u >= '0' && u <= '9') || u == '.' || u == '-' || u == '+' || u == 'e' || u == 'E';
        if (!allowed)
            return std::nullopt; // also rules out "inf", "nan" and hexadecimal forms
        ascii.push_back(char(u));
    }

    const char *begin = ascii.data();
    const char *end = begin + ascii.size();
    // from_chars accepts a leading '-' but not '+', so one plus is skipped by hand. The sign test
    // then refuses "+-5", which would otherwise read as -5.
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '-' || *begin == '+')
            return std::nullopt;
    }
    double value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    // The end test refuses leftovers: "1.2.3" stops after 1.2. A value out of range, such as
    // 1e999, sets ec.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString shortestDecimalText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits in scientific form: d[.ddd]e±x.
    std::array<char, 32> buffer{};
    // At most 17 digits, a point and an exponent like e-308 make 23 characters, so the buffer
    // cannot run out.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                      std::fabs(value), std::chars_format::scientific);
    const std::string scientific(buffer.data(), result.ptr);
    const auto ePos = scientific.find('e');
    std::string digits = scientific.substr(0, ePos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    // 1234.5 arrives as 1.2345e+03, giving digits 12345, exponent 3, k 5 and n 4.
    const int exponent = std::atoi(scientific.c_str() + ePos + 1);
    const int k = int(digits.size());
    const int n = exponent + 1; // the value is 0.digits * 10^n

    std::string out = std::signbit(value) ? "-" : "";
    // 1200 has digits 12, k 2 and n 4, so two zeros and ".0" make 1200.0.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(size_t(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 21) {
        // With k 5 and n 4, 12345 splits into 1234.5.
        out += digits.substr(0, size_t(n));
        out += '.';
        out += digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        // 0.00012 has n -3, so three zeros precede 12. The lowest n here is -5, as for 0.000001.
        out += "0.";
        out.append(size_t(-n), '0');
        out += digits;
    } else {
        // 1e21 has n 22 and is written 1e+21; 0.00000015 has n -6 and becomes 1.5e-7.
        out += digits.substr(0, 1);
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}
