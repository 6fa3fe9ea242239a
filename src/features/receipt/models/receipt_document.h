#pragma once

#include "core/platform/print_service.h"

#include <QList>
#include <QString>

// One piece of a receipt page, stacked top to bottom. Sizes are in points.
struct ReceiptBlock {
    enum class Kind {
        Text,    // `text`, wrapping across the page; centred lines when `centred`
        Row,     // `text` at the left edge, `right` at the right edge
        ItemRow, // a row whose left text wraps in the width the right text leaves
        Rule,    // a divider across the page
        Gap,     // `gap` points of empty space
    };

    Kind kind = Kind::Text;
    QString text{};
    QString right{};
    qreal size = 9;
    bool bold = false;
    bool centred = false;
    qreal spaceAbove = 0;
    qreal spaceBelow = 0;
    qreal gap = 0;

    friend bool operator==(const ReceiptBlock &, const ReceiptBlock &) = default;
};

// A receipt on an 80 mm roll: one page exactly as long as its blocks, 4 mm margins. It is laid
// out for each device it is drawn on (PDF writer or printer), so the page always fits the text
// as that device measures it.
class ReceiptDocument : public PrintDocument
{
public:
    static constexpr qreal kPageWidth = 226.7716535433071; // 80 mm in points
    static constexpr qreal kMargin = 11.338582677165356;   // 4 mm
    static constexpr qreal kRuleHeight = 1;                // the space a rule takes
    static constexpr qreal kRuleWidth = 0.5;               // its line
    static constexpr qreal kColumnGap = 6;                 // between a row's two texts

    explicit ReceiptDocument(QList<ReceiptBlock> blocks) : m_blocks(std::move(blocks)) {}

    const QList<ReceiptBlock> &blocks() const { return m_blocks; }

    [[nodiscard]] QPageLayout pageLayout(const QPaintDevice &device) const override;
    void render(QPagedPaintDevice &device) const override;

    // The height of the content in points on `device` (without the margins).
    [[nodiscard]] qreal contentHeight(const QPaintDevice &device) const;

private:
    QList<ReceiptBlock> m_blocks;
};
