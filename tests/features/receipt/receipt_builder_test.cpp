/*
 * Checks the receipt and credit note documents by turning them into PDF and reading that back, so
 * that the tests see what ends up on the page. ReceiptBuilder makes a ReceiptDocument, pdfOf saves
 * it as bytes, and PdfFile extracts lines, word boxes and page size. Line contents are compared
 * after collapsing blanks; positions are checked separately through the word boxes, in points. One
 * test also draws a document on a QPrinter and compares the two results.
 */
#include "core/platform/print_service.h"
#include "features/receipt/models/esc_pos_builder.h"
#include "features/receipt/models/receipt_builder.h"
#include "pdf_tools.h"
#include "receipt_test_orders.h"
#include "support/test_support.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <gtest/gtest.h>

using namespace receipt_test;

namespace
{

QByteArray pdfOf(const ReceiptDocument &document)
{
    return savePdf(document, QStringLiteral("Receipt"));
}

// The lines of the page with runs of blanks made one blank ("Subtotal $17.85").
QStringList simplifiedLines(const PdfFile &pdf)
{
    // The number of blanks between a label and its amount depends on how pdftotext maps the page
    // to characters, so it is removed before comparing. What remains checks the content and order
    // of the lines, not their alignment.
    QStringList lines = pdf.layoutLines();
    for (QString &line : lines)
        line = line.simplified();
    return lines;
}

// Leaves the page as PNG under VIDIVO_SCREENSHOT_DIR, for a person to look at.
void keepPicture(const PdfFile &pdf, const QString &name)
{
    // Without the variable no picture is written, and the tests do not depend on it.
    const QString dir = qEnvironmentVariable("VIDIVO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        pdf.renderTo(dir, name);
}

} // namespace

// The amounts follow from 7.00 + 6.60 = 13.60: minus 10 % is 12.24, 10 % tax on that is 1.224 and
// the total is 13.464, printed as $1.22 and $13.46. The date is 9 December, written with the day
// first.
TEST(ReceiptPdf, SaleBlocksInOrderOnAnEightyMillimetrePage)
{
    const PdfFile pdf(pdfOf(ReceiptBuilder::build(
        kCashier, kTagline,
        order({line(QStringLiteral("Espresso"), 3.5, 2), line(QStringLiteral("Croissant"), 2.2, 3)},
              QStringLiteral("Ann Lee"), DiscountType::percentage, 10, QStringLiteral("card"),
              QDateTime(QDate(2026, 12, 9), QTime(18, 0))))));
    keepPicture(pdf, QStringLiteral("receipt_pdf_sale"));

    EXPECT_EQ(pdf.info(QStringLiteral("Pages")), QStringLiteral("1"));
    // 80 mm is 226.77 pt; the page box holds whole points.
    EXPECT_TRUE(pdf.info(QStringLiteral("Page size")).startsWith(QStringLiteral("227 x ")))
        << pdf.info(QStringLiteral("Page size")).toStdString();

    // Comparing the complete list also catches an additional line, a missing one or a changed
    // order.
    EXPECT_EQ(simplifiedLines(pdf), (QStringList{
                                        QStringLiteral("Vidivo Store"),
                                        QStringLiteral("Receipt: ORD-123456 9/12/2026"),
                                        QStringLiteral("Cashier: Maria Lopez"),
                                        QStringLiteral("Customer: Ann Lee"),
                                        QStringLiteral("2x Espresso $7.00"),
                                        QStringLiteral("3x Croissant $6.60"),
                                        QStringLiteral("Subtotal $13.60"),
                                        QStringLiteral("Discount -$1.36"),
                                        QStringLiteral("Tax (10%) $1.22"),
                                        QStringLiteral("TOTAL $13.46"),
                                        QStringLiteral("Payment: CARD"),
                                        QStringLiteral("Thank you for shopping with us!"),
                                    }));

    // Margins of 4 mm (11.34 pt): the texts start there, the amounts end there.
    const QList<PdfFile::Word> words = pdf.words();
    // Has to stop the test here: on an empty list the searches below return end(), which must not
    // be dereferenced.
    ASSERT_FALSE(words.isEmpty());
    const auto leftmost = std::min_element(words.begin(), words.end(),
                                           [](auto &a, auto &b) { return a.xMin < b.xMin; });
    const auto rightmost = std::max_element(words.begin(), words.end(),
                                            [](auto &a, auto &b) { return a.xMax < b.xMax; });
    // The tolerance leaves room for the small gap between a glyph's box and the edge of the text.
    EXPECT_NEAR(leftmost->xMin, 11.34, 1.5);
    EXPECT_NEAR(rightmost->xMax, 226.77 - 11.34, 1.5);
}

// The two outputs differ on purpose for a percentage discount of 0: the PDF prints the row with
// "-$0.00", the thermal receipt has none. Code shared between the builders must keep this
// difference.
TEST(ReceiptPdf, ZeroPercentDiscountShowsARowThatTheThermalReceiptLeavesOut)
{
    const Order sale = order({line(QStringLiteral("Tea"), 2.5, 2)}, std::nullopt,
                             DiscountType::percentage, 0, QStringLiteral("cash"));
    const QStringList lines =
        simplifiedLines(PdfFile(pdfOf(ReceiptBuilder::build(kCashier, kTagline, sale))));
    EXPECT_TRUE(lines.contains(QStringLiteral("Discount -$0.00")))
        << lines.join('\n').toStdString();
    EXPECT_FALSE(EscPosBuilder::buildReceipt(kCashier, kTagline, sale).contains("Discount"));

    // The rows pair an order without a discount with one that has a cash discount. Neither sets a
    // customer or a payment method, so those lines must be missing in both.
    struct Row {
        const char *name;
        Order order;
        bool discountRow;
    } rows[] = {
        {"no_discount", order({line(QStringLiteral("Tea"), 2.5, 2)}), false},
        {"cash_discount",
         order({line(QStringLiteral("Tea"), 2.5, 2)}, std::nullopt, DiscountType::cash, 1), true},
    };
    for (const Row &row : rows) {
        const QStringList text =
            simplifiedLines(PdfFile(pdfOf(ReceiptBuilder::build(kCashier, kTagline, row.order))));
        const bool hasRow = std::any_of(text.begin(), text.end(), [](const QString &l) {
            return l.startsWith(QStringLiteral("Discount"));
        });
        EXPECT_EQ(hasRow, row.discountRow) << row.name;
        EXPECT_FALSE(text.join('\n').contains(QStringLiteral("Customer:"))) << row.name;
        EXPECT_FALSE(text.join('\n').contains(QStringLiteral("Payment:"))) << row.name;
    }
}

// The page grows with its content instead of breaking into a second one. Both ends are bounded:
// the height must exceed 40 * 13 = 520 pt, and little paper may follow the last line.
TEST(ReceiptPdf, FortyLinesMakeOneLongPage)
{
    QList<CartItem> items;
    // Quantities run 2, 3, 1, 2 and so on. Prices are multiples of 0.25, which doubles hold
    // exactly, so the expected amounts have no rounding in doubt: item 40 is 2 * 50.00 = $100.00.
    for (int i = 1; i <= 40; ++i)
        items.append(line(QStringLiteral("Item %1").arg(i), 1.25 * i, 1 + i % 3));
    const PdfFile pdf(pdfOf(ReceiptBuilder::build(kCashier, kTagline, order(items))));
    keepPicture(pdf, QStringLiteral("receipt_pdf_forty_lines"));

    EXPECT_EQ(pdf.info(QStringLiteral("Pages")), QStringLiteral("1"));
    const QString size = pdf.info(QStringLiteral("Page size"));
    // Captures the height, the second number of a size such as "227 x 700 pts".
    static const QRegularExpression form(QStringLiteral("^227 x ([\\d.]+) pts"));
    const auto match = form.match(size);
    ASSERT_TRUE(match.hasMatch()) << size.toStdString();
    // 40 rows of 9 pt text with 4 pt of space each, plus the head and foot: far longer than an
    // A4 page's share would allow for a one-page receipt of a fixed height.
    EXPECT_GT(match.captured(1).toDouble(), 40 * 13.0);

    const QStringList lines = simplifiedLines(pdf);
    for (int i = 1; i <= 40; ++i)
        EXPECT_TRUE(lines.contains(
            QStringLiteral("%1x Item %2 %3")
                .arg(1 + i % 3)
                .arg(i)
                .arg(QStringLiteral("$") + QString::number(1.25 * i * (1 + i % 3), 'f', 2))))
            << i;
    EXPECT_EQ(lines.last(), kTagline) << "nothing is cut at the foot";

    // The page ends just below the tagline: no run of empty paper.
    const QList<PdfFile::Word> words = pdf.words();
    const double lowest = std::max_element(words.begin(), words.end(), [](auto &a, auto &b) {
                              return a.yMax < b.yMax;
                          })->yMax;
    // Allows the 4 mm bottom margin (11.34 pt) and 6 pt of slack below the lowest word box.
    EXPECT_LT(match.captured(1).toDouble() - lowest, 11.34 + 6);
}

// The name has to wrap inside its own column, so that no part of it runs under or into the amount.
TEST(ReceiptPdf, LongNameWrapsLeftOfItsAmount)
{
    const QString name =
        QStringLiteral("Extra large oat milk caramel macchiato with vanilla foam and cinnamon");
    // The second item makes the subtotal $7.50, so "$6.50" appears as the amount of the long line
    // and not as a subtotal too.
    const PdfFile pdf(pdfOf(ReceiptBuilder::build(
        kCashier, kTagline, order({line(name, 6.5, 1), line(QStringLiteral("Water"), 1, 1)}))));
    keepPicture(pdf, QStringLiteral("receipt_pdf_long_name"));

    const QList<PdfFile::Word> words = pdf.words();
    const auto amount = std::find_if(words.begin(), words.end(),
                                     [](const PdfFile::Word &w) { return w.text == "$6.50"; });
    ASSERT_NE(amount, words.end());
    EXPECT_NEAR(amount->xMax, 226.77 - 11.34, 1.5) << "the amount stays at the right edge";

    // Every word of the name lies left of the amount, over more than one line.
    QList<double> lineTops;
    // Looks up each word of the name by its text and takes the first match; "with" also occurs in
    // the tagline at the foot.
    for (const QString &part : name.split(QLatin1Char(' '))) {
        const auto w = std::find_if(words.begin(), words.end(),
                                    [&](const PdfFile::Word &x) { return x.text == part; });
        ASSERT_NE(w, words.end()) << part.toStdString();
        EXPECT_LT(w->xMax, amount->xMin) << part.toStdString();
        // Words on the same line report the same yMin, so the number of distinct values is the
        // number of lines the name takes.
        if (!lineTops.contains(w->yMin))
            lineTops.append(w->yMin);
    }
    EXPECT_GE(lineTops.size(), 2);
    // The amount sits on the first line of the name.
    EXPECT_NEAR(amount->yMin, *std::min_element(lineTops.begin(), lineTops.end()), 1.0);
}

// Day, month and year in that order, without padding.
TEST(ReceiptPdf, ShortDateHasNoLeadingZeros)
{
    struct Row {
        QDateTime at;
        QString text;
    } rows[] = {
        {QDateTime(QDate(2026, 12, 9), QTime(10, 0)), QStringLiteral("9/12/2026")},
        {QDateTime(QDate(2026, 3, 5), QTime(0, 0)), QStringLiteral("5/3/2026")},
        {QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59)), QStringLiteral("30/11/2026")},
        // Stored in another zone: shown as the local date (tests run in UTC).
        {QDateTime(QDate(2026, 1, 1), QTime(1, 0), QTimeZone(3600)), QStringLiteral("1/1/2026")},
        {QDateTime(QDate(2026, 1, 1), QTime(0, 30), QTimeZone(3600)), QStringLiteral("31/12/2025")},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ReceiptBuilder::shortDate(row.at), row.text) << row.at.toString().toStdString();
}

// The date beside the order number is 1 February with the day first, as in the time passed to the
// call. An item without a name keeps its quantity and amount, 2 * 1.25 = $2.50, and the collapsed
// blanks leave "2x $2.50".
TEST(ReceiptPdf, CreditNote)
{
    const Order sale = order({line(QStringLiteral("Espresso"), 3.5, 2)}, QStringLiteral("Ann Lee"));
    const PdfFile pdf(pdfOf(ReceiptBuilder::buildCreditNote(
        sale, {{QStringLiteral("Espresso"), 1, 3.5}, {std::nullopt, 2, 1.25}}, 6,
        QDateTime(QDate(2026, 2, 1), QTime(18, 30)))));
    keepPicture(pdf, QStringLiteral("receipt_pdf_credit_note"));
    EXPECT_EQ(pdf.info(QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(simplifiedLines(pdf),
              (QStringList{
                  QStringLiteral("Vidivo Store"),
                  QStringLiteral("CREDIT NOTE / RETURN RECEIPT"),
                  QStringLiteral("Original Order: ORD-123456 1/2/2026"),
                  QStringLiteral("Cashier: Cashier"),
                  QStringLiteral("Customer: Ann Lee"),
                  QStringLiteral("RETURNED ITEMS"),
                  QStringLiteral("1x Espresso $3.50"),
                  QStringLiteral("2x $2.50"),
                  QStringLiteral("TOTAL REFUNDED CREDIT $6.00"),
                  QStringLiteral("Credit has been issued to the customer account."),
              }));
}

// The print dialog draws the same document on the printer it returns; a printer writing PDF
// shows that drawing.
TEST(ReceiptPdf, SameDrawingOnAPrinter)
{
    // One document is drawn twice, first on the printer and then by the PDF writer, so rendering
    // must leave it unchanged.
    const ReceiptDocument document = ReceiptBuilder::build(kCashier, kTagline, goldenSale());
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    printer.setResolution(600); // not the PDF writer's 1200
    document.render(printer);
    // Read only after render() has returned, because the PDF is complete once painting on the
    // printer has ended.
    QFile printed(printer.outputFileName());
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const PdfFile viaPrinter(printed.readAll());
    const PdfFile viaWriter(pdfOf(document));
    EXPECT_EQ(viaPrinter.info(QStringLiteral("Pages")), QStringLiteral("1"));
    // Each device measures the text at its own resolution: the page is as long as the text is
    // there, within a point or two of the PDF writer's.
    const auto height = [](const PdfFile &pdf) {
        // Split at blanks, "227 x 400 pts" has its height at index 2.
        const QString size = pdf.info(QStringLiteral("Page size"));
        EXPECT_TRUE(size.startsWith(QStringLiteral("227 x "))) << size.toStdString();
        return size.section(QLatin1Char(' '), 2, 2).toDouble();
    };
    EXPECT_NEAR(height(viaPrinter), height(viaWriter), 2.0);
    // Text must match exactly although the heights may differ slightly: a different resolution
    // must not change where a line wraps.
    EXPECT_EQ(simplifiedLines(viaPrinter), simplifiedLines(viaWriter));
}

// Markup in a name or tagline is printed as the text it is.
TEST(ReceiptPdf, OutsideTextIsPrintedLiterally)
{
    // Covers the three outside texts: cashier, tagline and product name. A rich text engine would
    // swallow "<b>" and "<i>" as formatting, and "&" could start an entity. Unlike the thermal
    // receipt, which turns a line feed in the tagline into a blank, the PDF starts a new line
    // there.
    const QStringList lines = simplifiedLines(PdfFile(pdfOf(
        ReceiptBuilder::build(QStringLiteral("<b>Ann</b>"), QStringLiteral("Line one\nLine two"),
                              order({line(QStringLiteral("<i>Tea</i> & co"), 1, 1)})))));
    EXPECT_TRUE(lines.contains(QStringLiteral("Cashier: <b>Ann</b>")));
    EXPECT_TRUE(lines.contains(QStringLiteral("1x <i>Tea</i> & co $1.00")));
    // Each line of the tagline is a line of its own, centred.
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{QStringLiteral("Line one"), QStringLiteral("Line two")}));
}
