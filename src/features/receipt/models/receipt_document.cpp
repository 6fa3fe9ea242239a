/*
 * Lays receipt blocks out for one paint device and draws them there. measure() walks the blocks
 * once, turns points into device units and gives each block its top, height and broken text; the
 * height queries and render() all start from it, so page length and drawing agree. render() sets
 * the page size before painting begins, then replays the placed blocks. These point into the
 * document's own block list, so a Layout must not outlive the list it was measured from.
 */
#include "features/receipt/models/receipt_document.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace
{

QFont receiptFont(qreal size, bool bold)
{
    // The PDF writer's standard sans-serif face (Arial on Windows, its metric twin elsewhere).
    QFont font(QStringLiteral("Helvetica"));
    // Steers the font matching to another sans-serif face where Helvetica is not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(size);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// Line breaks written in the text stay line breaks.
QString withLineBreaks(QString text)
{
    // The pair goes first; otherwise "\r\n" would turn into two line breaks. QTextLayout breaks
    // lines at the separator character, not at a plain newline.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// A text broken into lines `width` wide (device units), each line placed at x = 0 or centred,
// from y = 0 down.
struct Paragraph {
    // A QTextLayout cannot be copied; holding it by pointer lets the paragraph move into the list
    // of placed blocks.
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
};

Paragraph paragraph(const QString &text, const QFont &font, const QPaintDevice &device, qreal width,
                    bool centred)
{
    Paragraph p;
    p.layout = std::make_unique<QTextLayout>(withLineBreaks(text), font,
                                             const_cast<QPaintDevice *>(&device));
    QTextOption option;
    // Breaks between words where possible, but inside a word too long for the line, such as a long
    // id, so that it does not run off the page.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p.layout->setTextOption(option);
    p.layout->setCacheEnabled(true);
    p.layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = p.layout->createLine(); line.isValid(); line = p.layout->createLine()) {
        // Setting the width is what breaks the line, so it must come before its text width and
        // height are read.
        line.setLineWidth(width);
        const qreal x = centred ? std::max<qreal>(0, (width - line.naturalTextWidth()) / 2) : 0;
        line.setPosition(QPointF(x, y));
        y += line.height();
    }
    p.layout->endLayout();
    p.height = y;
    return p;
}

// Every block measured for one device: where each paragraph goes, in device units.
struct Placed {
    const ReceiptBlock *block = nullptr;
    qreal top = 0; // of the block's content (after its space above)
    qreal height = 0;
    Paragraph left;
    Paragraph right;
    qreal rightX = 0;
};

struct Layout {
    qreal unitX = 1; // device units per point
    qreal unitY = 1;
    qreal width = 0; // content width, device units
    qreal height = 0;
    std::vector<Placed> placed;
};

Layout measure(const QList<ReceiptBlock> &blocks, const QPaintDevice &device)
{
    Layout l;
    // A point is 1/72 inch: at 600 dpi one point is about 8.33 device units.
    l.unitX = device.logicalDpiX() / 72.0;
    l.unitY = device.logicalDpiY() / 72.0;
    // About 204.09 points remain between the margins, 226.77 less twice 11.34.
    l.width = (ReceiptDocument::kPageWidth - 2 * ReceiptDocument::kMargin) * l.unitX;
    l.placed.reserve(std::size_t(blocks.size()));
    qreal y = 0;
    for (const ReceiptBlock &block : blocks) {
        Placed p;
        p.block = &block;
        y += block.spaceAbove * l.unitY;
        p.top = y;
        switch (block.kind) {
        case ReceiptBlock::Kind::Gap:
            p.height = block.gap * l.unitY;
            break;
        case ReceiptBlock::Kind::Rule:
            p.height = ReceiptDocument::kRuleHeight * l.unitY;
            break;
        case ReceiptBlock::Kind::Text:
            p.left = paragraph(block.text, receiptFont(block.size, block.bold), device, l.width,
                               block.centred);
            p.height = p.left.height;
            break;
        case ReceiptBlock::Kind::Row:
        case ReceiptBlock::Kind::ItemRow: {
            const QFont font = receiptFont(block.size, block.bold);
            // The right text is measured first because the left one gets what remains. The cap
            // keeps its start from falling left of the page.
            const qreal rightWidth =
                std::min(QFontMetricsF(font, &device).horizontalAdvance(block.right), l.width);
            // One unit of slack, so that rounding does not wrap a text that just fits.
            p.right = paragraph(block.right, font, device, rightWidth + 1, false);
            p.rightX = l.width - rightWidth;
            // The left text keeps at least a quarter of the page, whatever the amount's width.
            const qreal leftWidth =
                std::max(l.width - rightWidth - ReceiptDocument::kColumnGap * l.unitX, l.width / 4);
            // At 72 dpi a right text 40 wide leaves 204 - 40 - 6, about 158, for the left one to
            // wrap in.
            p.left = paragraph(block.text, font, device, leftWidth, false);
            // The taller side sets the height, so a wrapped name pushes the next block down.
            p.height = std::max(p.left.height, p.right.height);
            break;
        }
        }
        y += p.height + block.spaceBelow * l.unitY;
        l.placed.push_back(std::move(p));
    }
    l.height = y;
    return l;
}

// Content 300.2 points high plus 22.68 of margins makes 322.88, rounded up to a page of 323.
QPageLayout pageFor(qreal contentHeightPoints)
{
    // Whole points: the PDF page box is written in whole points, and rounding down would cut
    // the last line.
    const qreal height = std::ceil(contentHeightPoints + 2 * ReceiptDocument::kMargin);
    // Exact matching keeps Qt from replacing the size by a standard paper size close to it.
    const QPageSize size(QSizeF(ReceiptDocument::kPageWidth, height), QPageSize::Point,
                         QStringLiteral("Receipt 80 mm"), QPageSize::ExactMatch);
    const qreal m = ReceiptDocument::kMargin;
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(m, m, m, m), QPageLayout::Point);
}

} // namespace

qreal ReceiptDocument::contentHeight(const QPaintDevice &device) const
{
    const Layout l = measure(m_blocks, device);
    // Back from device units to points, the unit the page size is given in.
    return l.height / l.unitY;
}

QPageLayout ReceiptDocument::pageLayout(const QPaintDevice &device) const
{
    return pageFor(contentHeight(device));
}

void ReceiptDocument::render(QPagedPaintDevice &device) const
{
    const Layout l = measure(m_blocks, device);
    // Must precede begin(): once painting has started, a new layout no longer applies to the
    // current page.
    device.setPageLayout(pageFor(l.height / l.unitY));
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("The receipt cannot be drawn on this device");
    painter.setPen(Qt::black);
    // The origin is the top-left corner inside the margins.
    for (const Placed &p : l.placed) {
        switch (p.block->kind) {
        case ReceiptBlock::Kind::Gap:
            break;
        case ReceiptBlock::Kind::Rule: {
            QPen pen(Qt::black);
            pen.setWidthF(kRuleWidth * l.unitY);
            painter.setPen(pen);
            // Centres the half-point line in the one-point band that the rule takes up.
            const qreal y = p.top + p.height / 2;
            painter.drawLine(QPointF(0, y), QPointF(l.width, y));
            // Text is drawn with the painter's pen too, so the rule's pen must not stay set.
            painter.setPen(Qt::black);
            break;
        }
        case ReceiptBlock::Kind::Text:
            // Centring is already in the line positions inside the layout, so the offset only
            // moves it down.
            p.left.layout->draw(&painter, QPointF(0, p.top));
            break;
        case ReceiptBlock::Kind::Row:
        case ReceiptBlock::Kind::ItemRow:
            p.left.layout->draw(&painter, QPointF(0, p.top));
            p.right.layout->draw(&painter, QPointF(p.rightX, p.top));
            break;
        }
    }
    // Finishing can fail as well; throwing keeps an incomplete receipt from passing as done.
    if (!painter.end())
        throw std::runtime_error("The receipt could not be finished");
}
