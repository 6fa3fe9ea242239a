/*
 * Checks how JSON notification entries turn into CoreNotification objects, and how the inbox list,
 * unread count and badge text are worked out from them. The entry helper supplies a valid entry
 * and a test states just the fields it changes, so a failure points at those fields. Malformed
 * input is expected to surface as JsonReadError.
 */
#include "core/json/json_read_error.h"
#include "core/notifications/core_notification.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;

namespace
{

// Builds a valid unread entry and lays changes over it key by key. The text "<absent>" removes a
// key, which differs from null: a null leaves the key in place with no value.
json entry(json changes = json::object())
{
    json e = {{"id", "ntf_1"},
              {"code", "order.ready"},
              {"priority", "normal"},
              {"parameters", json::object()},
              {"created_at", "2025-03-07T09:05:00Z"},
              {"read_at", nullptr},
              {"dismissed_at", nullptr}};
    for (const auto &[key, value] : changes.items()) {
        if (value.is_string() && value == "<absent>")
            e.erase(key);
        else
            e[key] = value;
    }
    return e;
}

// One table row: changes goes to entry, title and message are UTF-8. A row with {} holds a null
// json, which iterates as empty, so every default stays.
struct TextCase {
    const char *name;
    json changes;
    const char *title;
    const char *message;
};

class NotificationTexts : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(NotificationTexts, TitleAndMessage)
{
    const CoreNotification n = CoreNotification::fromJson(entry(GetParam().changes));
    EXPECT_EQ(n.title(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(n.message(), QString::fromUtf8(GetParam().message));
}

const char *kFallback = "A new workspace notification is available.";

// Code words are split at dots alone, so "maintenance_window" stays one word. "a..b." splits into
// "a", "", "b" and "", which joined by blanks gives "A  B " with two inner blanks and one at the
// end.
INSTANTIATE_TEST_SUITE_P(
    Table, NotificationTexts,
    ::testing::Values(
        TextCase{"CodeWordsCapitalised", {}, "Order Ready", kFallback},
        TextCase{"TitleParameterWins",
                 {{"parameters", {{"title", "<b>Stock</b>"}, {"message", "Only 5 left"}}}},
                 "<b>Stock</b>",
                 "Only 5 left"},
        TextCase{"NumberMessageIgnored",
                 {{"parameters", {{"title", 7}, {"message", 42}}}},
                 "Order Ready",
                 kFallback},
        TextCase{"NullParameters", {{"parameters", nullptr}}, "Order Ready", kFallback},
        TextCase{"AbsentParameters", {{"parameters", "<absent>"}}, "Order Ready", kFallback},
        TextCase{"EmptyPiecesStayEmpty", {{"code", "a..b."}}, "A  B ", kFallback},
        TextCase{"OnlyFirstCharacterRaised",
                 {{"code", "system.maintenance_window"}},
                 "System Maintenance_window",
                 kFallback},
        TextCase{"EmptyTitleTextIsUsed", {{"parameters", {{"title", ""}}}}, "", kFallback}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(CoreNotification, ReadsDatesStateAndRowTexts)
{
    const CoreNotification unread = CoreNotification::fromJson(entry({{"priority", "high"}}));
    EXPECT_TRUE(unread.unread());
    EXPECT_TRUE(unread.highPriority());
    // TZ=UTC in tests: local time equals the stored UTC time.
    EXPECT_EQ(unread.detail(), QString::fromUtf8(kFallback) + "\n2025-03-07 09:05");

    // The fraction in read_at must survive parsing, hence the check for 123 milliseconds below.
    const CoreNotification read =
        CoreNotification::fromJson(entry({{"read_at", "2025-03-08T10:00:00.123Z"}}));
    EXPECT_FALSE(read.unread());
    EXPECT_FALSE(read.highPriority());
    EXPECT_EQ(read.readAt()->toMSecsSinceEpoch() % 1000, 123);
}

TEST(CoreNotification, MalformedEntriesAreRefused)
{
    const json bad[] = {
        json::array(),
        entry({{"id", "<absent>"}}),
        entry({{"code", 5}}),
        entry({{"priority", nullptr}}),
        entry({{"created_at", "yesterday"}}),
        entry({{"created_at", "<absent>"}}),
        entry({{"read_at", 12}}),
        entry({{"parameters", "text"}}),
    };
    for (const json &e : bad)
        EXPECT_THROW((void)CoreNotification::fromJson(e), JsonReadError) << e.dump();
}

TEST(NotificationInbox, DismissedEntriesAreLeftOutAndOrderKept)
{
    // The library reads a braced list as an object only if each element is a two-item array
    // starting with a string. These elements are objects, so body is an array.
    const json body = {entry({{"id", "a"}}),
                       entry({{"id", "b"}, {"dismissed_at", "2025-03-07T10:00:00Z"}}),
                       entry({{"id", "c"}, {"read_at", "2025-03-07T10:00:00Z"}})};
    const QList<CoreNotification> list = notificationrules::readInbox(body);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id(), "a");
    EXPECT_EQ(list[1].id(), "c");
    EXPECT_EQ(notificationrules::unreadCount(list), 1);

    // A null body counts as an empty inbox, while an object in place of the array is an error.
    EXPECT_TRUE(notificationrules::readInbox(nullptr).isEmpty());
    EXPECT_THROW((void)notificationrules::readInbox(json::object()), JsonReadError);
    // One bad entry fails the whole list, even a dismissed one.
    EXPECT_THROW((void)notificationrules::readInbox(
                     {entry(), entry({{"dismissed_at", "2025-01-01T00:00:00Z"}, {"id", 3}})}),
                 JsonReadError);
    EXPECT_THROW((void)notificationrules::readInbox({entry(), "text"}), JsonReadError);
}

TEST(NotificationInbox, BadgeText)
{
    // 99 is the last count shown as a number, and zero gives an empty text.
    const std::pair<int, const char *> cases[] = {
        {0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {250, "99+"}};
    for (const auto &[count, text] : cases)
        EXPECT_EQ(notificationrules::badgeText(count), QString::fromUtf8(text)) << count;
}

} // namespace
