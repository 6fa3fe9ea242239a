/*
 * Measures turning one 40-line sale into PDF bytes in memory: the order is built once, then each
 * pass lays out the receipt document afresh and encodes it, and the size of the last PDF is
 * reported beside the time.
 */
#include "core/platform/print_service.h"
#include "features/receipt/models/receipt_builder.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace
{

Order fortyLineSale()
{
    Order::Fields fields;
    fields.id = QStringLiteral("ORD-123456");
    // Prices rise from 1.25 to 40.25 and quantities cycle from 1 to 4, so the line amounts differ
    // in width: the first is 1 × 1.25, the last 4 × 40.25 = 161.
    for (int i = 0; i < 40; ++i)
        fields.items.append(CartItem(
            {.product = Product({.id = QStringLiteral("p%1").arg(i),
                                 .name = QStringLiteral("Product number %1 with a name").arg(i),
                                 .price = 1.25 + i,
                                 .stock = 100}),
             .quantity = 1 + i % 4}));
    fields.customerName = QStringLiteral("Ann Lee");
    fields.discountType = DiscountType::percentage;
    fields.discountValue = 10;
    fields.paymentMethod = QStringLiteral("card");
    fields.createdAt = QDateTime(QDate(2026, 1, 15), QTime(9, 5, 7));
    return Order(fields);
}

// Build and save, as sharing or the print dialog's PDF does for each receipt.
void BM_PdfSaleReceipt40Lines(benchmark::State &state)
{
    const Order order = fortyLineSale();
    const QString cashier = QStringLiteral("Maria Lopez");
    const QString tagline = QStringLiteral("Thank you for shopping with us!");
    qint64 size = 0;
    for (auto _ : state) {
        const ReceiptDocument document = ReceiptBuilder::build(cashier, tagline, order);
        const QByteArray pdf = savePdf(document, QStringLiteral("Receipt_ORD-123456"));
        size = pdf.size();
        // Makes the result count as used, so the compiler cannot drop the work that produced it.
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pdf_bytes"] = double(size);
}
BENCHMARK(BM_PdfSaleReceipt40Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
