// The notification inbox reply and the titles, messages and badge drawn from it.
#include "core/json/json_read_error.h"
#include "core/notifications/core_notification.h"
#include "fuzz_support.h"

// Reads the parsed input as an inbox and checks what holds for each notification let through, such
// as a valid creation time, no dismissal and a message that is not empty. Input refused with a
// JsonReadError is a normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto value = fuzz::json(data, size);
    if (!value)
        return 0;
    try {
        const QList<CoreNotification> inbox = notificationrules::readInbox(*value);
        for (const CoreNotification &n : inbox) {
            require(n.createdAt().isValid());
            require(!n.dismissedAt());
            require(!n.readAt() || n.readAt()->isValid());
            require(!n.message().isEmpty());
            (void)n.detail();
        }
        const int unread = notificationrules::unreadCount(inbox);
        require(unread >= 0 && unread <= inbox.size());
        // Holds however many entries are unread; a plain four-digit count would already break it.
        require(notificationrules::badgeText(unread).size() <= 3);
    } catch (const JsonReadError &) {
    }
    return 0;
}
