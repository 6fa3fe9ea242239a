/*
 * Turns a captured exception into text by rethrowing it, because an exception_ptr reveals its
 * content only to a catch clause.
 */
#include "core/state/error_text.h"

QString errorText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
