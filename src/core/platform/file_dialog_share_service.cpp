/*
 * Asks for a destination with a non-blocking save dialog, then writes the bytes through a
 * temporary file that replaces the target on commit. Cancelling or losing the dialog ends the task
 * normally; a failed write throws.
 */
#include "core/platform/file_dialog_share_service.h"

#include "core/state/signal_or_gone.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

QCoro::Task<> FileDialogShareService::shareFile(QByteArray bytes, QString fileName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The dialog belongs to the active window, which may be destroyed during the wait; the guarded
    // pointer then turns null.
    QPointer<QFileDialog> dialog(
        new QFileDialog(QApplication::activeWindow(), QStringLiteral("Save receipt"),
                        QDir(folder).filePath(fileName), QStringLiteral("PDF (*.pdf)")));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    // Shown without a loop of its own: the register's event loop runs on meanwhile.
    dialog->open();
    SignalOrGone finished(dialog.data(), &QDialog::finished);
    co_await finished;
    if (!dialog)
        co_return; // its window went away: nothing chosen
    const bool accepted = dialog->result() == QDialog::Accepted;
    const QString path = dialog->selectedFiles().value(0);
    dialog->deleteLater();
    if (!accepted || path.isEmpty())
        co_return; // cancelled
    QSaveFile file(path);
    // A short write counts as a failure too. Without a successful commit() an existing file at the
    // path keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ShareError(QStringLiteral("Cannot write %1: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString())
                             .toStdString());
}
