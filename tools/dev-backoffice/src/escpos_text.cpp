/*
 * Turns a stream of ESC/POS printer bytes into readable text by walking it once from front to
 * back. Commands change the alignment and bold state held in a Renderer, while printable runs
 * collect in a pending line. That line is padded and moved to the output when a line feed, a feed
 * command, a cut or the end of the input closes it. Bytes it does not interpret show up as hex
 * markers instead of vanishing. The state lasts from line to line, so each render call builds its
 * own Renderer.
 */
#include "escpos_text.h"

#include <cstdio>
#include <vector>

namespace devbo
{
namespace
{

// Columns a UTF-8 text takes, counted in UTF-16 code units (a character beyond the basic plane
// takes two, as the receipt layout counts them).
int columns(const std::string &utf8)
{
    int n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Continuation bytes (10xxxxxx) add nothing, so a character is counted at its lead byte.
        // C3 A9 counts 1, while a four-byte sequence starting with F0 counts 2.
        if ((c & 0xC0) != 0x80) {
            n += c >= 0xF0 ? 2 : 1;
        }
    }
    return n;
}

std::string hexByte(unsigned char c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", c);
    return buf;
}

// "<1B 7A>" for an unknown command, "<07>" for a stray control byte.
std::string unknownCommand(const char *first, int second)
{
    std::string out = "<";
    out += first;
    if (second >= 0) {
        out += ' ';
        out += hexByte(static_cast<unsigned char>(second));
    }
    out += '>';
    return out;
}

class Renderer
{
public:
    explicit Renderer(int width) : width_(width) {}

    std::string run(const std::string &b)
    {
        std::size_t i = 0;
        // Returns -1 past the end, so a command cut short fails its n >= 0 test and falls through
        // to the unknown-command branch instead of reading beyond the buffer.
        const auto at = [&](std::size_t k) -> int {
            return k < b.size() ? static_cast<unsigned char>(b[k]) : -1;
        };
        while (i < b.size()) {
            const auto c = static_cast<unsigned char>(b[i]);
            if (c == 0x1B) {
                const int cmd = at(i + 1), n = at(i + 2);
                if (cmd == '@') {
                    align_ = 0;
                    bold_ = false;
                    i += 2;
                } else if (cmd == 'a' && n >= 0) {
                    // The argument may be the raw value or its ASCII digit. Any other value
                    // selects left.
                    align_ = (n == 1 || n == '1') ? 1 : (n == 2 || n == '2') ? 2 : 0;
                    i += 3;
                } else if (cmd == 'E' && n >= 0) {
                    bold_ = (n & 1) != 0;
                    i += 3;
                } else if (cmd == '!' && n >= 0) {
                    // Only bit 3 matters here: 0x08 turns bold on, and 0x30 turns it off.
                    bold_ = (n & 0x08) != 0;
                    i += 3;
                } else if (cmd == 'd' && n >= 0) {
                    // The first pass closes the pending line and later ones add blank lines. With
                    // n = 0 the pending line stays open.
                    for (int k = 0; k < n; ++k) {
                        endLine();
                    }
                    i += 3;
                } else if ((cmd == '-' || cmd == 'M' || cmd == 't') && n >= 0) {
                    i += 3; // underline, font, code page: no effect on the text
                } else {
                    text(unknownCommand("1B", cmd), false);
                    // Skips the escape byte and the command byte only. Arguments of an unknown
                    // command are then read as ordinary input, so 1B 70 00 gives "<1B 70><00>".
                    i += cmd >= 0 ? 2 : 1;
                }
            } else if (c == 0x1D) {
                const int cmd = at(i + 1), m = at(i + 2);
                if (cmd == 'V' && m >= 0) {
                    if ((m == 65 || m == 66) && at(i + 3) >= 0) {
                        cut("feed " + std::to_string(at(i + 3)) + ", " +
                            (m == 65 ? "full" : "partial") + " cut");
                        i += 4;
                    } else {
                        cut(m == 1 || m == 49 ? "partial cut" : "full cut");
                        i += 3;
                    }
                } else if (cmd == '!' && m >= 0) {
                    i += 3; // character size
                } else {
                    text(unknownCommand("1D", cmd), false);
                    i += cmd >= 0 ? 2 : 1;
                }
            } else if (c == '\n') {
                endLine();
                ++i;
            } else if (c == '\r') {
                ++i;
            } else if (c < 0x20 || c == 0x7F) {
                text(unknownCommand(hexByte(c).c_str(), -1), false);
                ++i;
            } else {
                std::size_t j = i;
                while (j < b.size() && static_cast<unsigned char>(b[j]) >= 0x20 && b[j] != 0x7F) {
                    ++j;
                }
                text(b.substr(i, j - i), bold_);
                i = j;
            }
        }
        // Text after the last line feed would otherwise be lost.
        if (!line_.empty()) {
            endLine();
        }
        return out_;
    }

private:
    // Counts bold and plain columns apart so that endLine() can choose the gutter mark. Hex
    // markers are passed as plain, even while bold is on.
    void text(const std::string &s, bool bold)
    {
        line_ += s;
        const int n = columns(s);
        boldColumns_ += bold ? n : 0;
        plainColumns_ += bold ? 0 : n;
    }

    void endLine()
    {
        const int used = columns(line_);
        const int free = used < width_ ? width_ - used : 0;
        // Uses the alignment in force when the line ends. Ten columns on a width of 32 leave 22
        // free, so the pad is 11 centred or 22 at the right. A line wider than the paper gets no
        // pad and is not wrapped.
        const int pad = align_ == 1 ? free / 2 : align_ == 2 ? free : 0;
        // A blank means no bold text, B a wholly bold line and b a mixed one.
        const char mark = boldColumns_ == 0 ? ' ' : plainColumns_ == 0 ? 'B' : 'b';
        out_ += mark;
        out_ += '|';
        if (!line_.empty()) {
            out_ += std::string(static_cast<std::size_t>(pad), ' ') + line_;
        }
        out_ += '\n';
        line_.clear();
        boldColumns_ = plainColumns_ = 0;
    }

    void cut(const std::string &what)
    {
        if (!line_.empty()) {
            endLine();
        }
        out_ += "=|[" + what + "]\n";
    }

    int width_;
    int align_ = 0; // 0 left, 1 centre, 2 right
    bool bold_ = false;
    std::string line_;
    int boldColumns_ = 0;
    int plainColumns_ = 0;
    std::string out_;
};

} // namespace

std::string EscPosText::render(const std::string &bytes, int width)
{
    return Renderer(width).run(bytes);
}

} // namespace devbo
