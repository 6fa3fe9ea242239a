#include "core/platform/file_dialog_share_service.h"

#include <QApplication>
#include <QCoroTimer>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <chrono>

QCoro::Task<> FileDialogShareService::shareFile(QByteArray bytes, QString fileName)
{
    // The dialog runs its own modal loop; start it from the event loop.
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(std::chrono::milliseconds(0));
    co_await turn;

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), QStringLiteral("Save receipt"),
        QDir(folder).filePath(fileName), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        co_return; // cancelled
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ShareError(QStringLiteral("Cannot write %1: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString())
                             .toStdString());
}
