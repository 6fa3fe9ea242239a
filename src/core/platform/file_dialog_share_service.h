#pragma once

#include "core/platform/share_service.h"

#include <stdexcept>

// A shared file could not be written; what() says where and why.
class ShareError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// ShareService on the desktop: a save dialog proposing the file name in the documents folder,
// then the bytes written whole (or not at all).
class FileDialogShareService : public ShareService
{
public:
    QCoro::Task<> shareFile(QByteArray bytes, QString fileName) override;
};
