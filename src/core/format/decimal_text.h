#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// A decimal number read from text: surrounding blanks are ignored; an optional sign, digits with
// an optional point and exponent. Anything else, and values that are not finite, give none; the
// caller applies its own default.
[[nodiscard]] std::optional<double> parseDecimal(QStringView text);

// The shortest text that reads back to the same double, with ".0" for whole values ("2.0",
// "12.5", "0.001"); an exponent only for very large or very small magnitudes ("1e+21",
// "1.5e-7").
[[nodiscard]] QString shortestDecimalText(double value);
