#pragma once

#include <string>

namespace devbo
{

// Renders an ESC/POS byte stream as plain text: one line per printed line, laid out on the paper
// width with its alignment, a gutter mark for bold, and a marker line for each cut.
class EscPosText
{
public:
    static std::string render(const std::string &bytes, int width = 32);
};

} // namespace devbo
