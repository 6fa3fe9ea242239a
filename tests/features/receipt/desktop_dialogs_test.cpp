#include "core/platform/dialog_print_service.h"
#include "core/platform/file_dialog_share_service.h"
#include "features/receipt/models/receipt_builder.h"
#include "receipt_test_orders.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace receipt_test;

namespace
{

// Acts on the next modal dialog of type T once it is shown (a dialog of an earlier test may
// still be on its way out).
template <typename T> void whenDialogShows(std::function<void(QWidget *)> act)
{
    auto *poll = new QTimer(qApp); // deleted with the application if never fired
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QWidget *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            dialog && dialog->isVisible()) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start(10);
}

} // namespace

// The desktop print dialog is shown under the job's name with the receipt's page already set;
// cancelling it completes the print without drawing.
TEST(DesktopDialogs, PrintDialogCarriesTheJobNameAndPage)
{
    DialogPrintService service;
    QString title, docName;
    double pageWidth = 0;
    whenDialogShows<QPrintDialog>([&](QWidget *widget) {
        auto *dialog = qobject_cast<QPrintDialog *>(widget);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        docName = dialog->printer()->docName();
        pageWidth = dialog->printer()->pageLayout().fullRect(QPageLayout::Point).width();
        dialog->reject();
    });
    runTask(service.print(std::make_shared<const ReceiptDocument>(
                              ReceiptBuilder::build(kCashier, kTagline, goldenSale())),
                          QStringLiteral("Receipt_ORD-123456")));
    EXPECT_EQ(title, QStringLiteral("Receipt_ORD-123456"));
    EXPECT_EQ(docName, QStringLiteral("Receipt_ORD-123456"));
    EXPECT_NEAR(pageWidth, 226.77, 0.5);
}

// The save dialog proposes "Receipt_<id>.pdf"; the bytes land in the file chosen, and a
// cancelled dialog writes nothing.
TEST(DesktopDialogs, SaveDialogProposesTheNameAndWritesTheBytes)
{
    QTemporaryDir dir;
    FileDialogShareService service;
    QString proposed;
    whenDialogShows<QFileDialog>([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        ASSERT_NE(dialog, nullptr);
        const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
        ASSERT_FALSE(fields.isEmpty());
        proposed = fields.first()->text();
        // Typed as the user would (selectFile() of another folder takes effect later).
        fields.first()->setText(dir.filePath(QStringLiteral("saved.pdf")));
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides accept()
    });
    runTask(service.shareFile("%PDF-1.4 receipt", QStringLiteral("Receipt_ORD-123456.pdf")));
    EXPECT_EQ(proposed, QStringLiteral("Receipt_ORD-123456.pdf"));
    QFile saved(dir.filePath(QStringLiteral("saved.pdf")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("%PDF-1.4 receipt"));

    whenDialogShows<QFileDialog>([](QWidget *widget) { static_cast<QDialog *>(widget)->reject(); });
    runTask(service.shareFile("other", QStringLiteral("Receipt_ORD-2.pdf")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Receipt_ORD-2.pdf"))));
}
