// The settings screen's shift card with its dialogs, the last-report row and the shift report page,
// offscreen against the development back office.
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "core/messages/message_bar_notifier.h"
#include "features/pos/providers/last_closed_shift_notifier.h"
#include "features/pos/providers/shift_notifier.h"
#include "features/reports/presentation/shift_report_controller.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QSignalSpy>

using json = nlohmann::ordered_json;

namespace
{

// The cards as the settings screen hosts them, in a narrow or wide window.
QByteArray settingsHost(int width, int height)
{
    // The row's signal is stored in openedReport on the root, so a test can read which report was
    // asked for without a page being opened. The filling Item at the end takes the spare height
    // and leaves the cards at their own. MessageBarHost is there to show what the cards report.
    return "import QtQuick\nimport QtQuick.Controls.Material\nimport QtQuick.Layouts\n"
           "import Vidivo\n"
           "ApplicationWindow {\n"
           "  property string openedReport\n"
           "  width: " +
           QByteArray::number(width) + "; height: " + QByteArray::number(height) +
           "\n"
           "  color: AppTheme.background\n"
           "  font: AppTheme.bodyFont\n"
           "  Material.accent: AppTheme.primary\n"
           "  ColumnLayout {\n"
           "    anchors.fill: parent; anchors.margins: 24; spacing: 12\n"
           "    ShiftDrawerCard { Layout.fillWidth: true }\n"
           "    ShiftReportRow { objectName: \"reportRow\"; Layout.fillWidth: true;\n"
           "      onOpenReport: shift => openedReport = shift }\n"
           "    Item { Layout.fillHeight: true }\n"
           "  }\n"
           "  MessageBarHost {}\n"
           "}\n";
}

// The id is pasted between quotes in the QML text without escaping, so it must not contain a quote
// or a backslash. `closings` counts the closed signals, which shows a doubled one as well as a
// missing one.
QByteArray reportHost(int width, int height, const char *shiftId)
{
    return "import QtQuick\nimport QtQuick.Controls.Material\nimport Vidivo\n"
           "ApplicationWindow {\n"
           "  property int closings: 0\n"
           "  width: " +
           QByteArray::number(width) + "; height: " + QByteArray::number(height) +
           "\n"
           "  color: AppTheme.background\n"
           "  font: AppTheme.bodyFont\n"
           "  Material.accent: AppTheme.primary\n"
           "  ShiftReportScreen { anchors.fill: parent; shiftId: \"" +
           QByteArray(shiftId) +
           "\"\n"
           "    onClosed: closings++ }\n"
           "}\n";
}

// Goes through all recorded requests and keeps the last match, whatever its method. Empty means
// that nothing was sent to the path, which the refresh test uses as its waiting condition.
std::optional<devbo::RecordedRequest> lastRequestTo(const std::string &path)
{
    std::optional<devbo::RecordedRequest> found;
    for (const auto &r : sharedBackoffice().requests())
        if (r.path == path)
            found = r;
    return found;
}

// Drives the real QML with clicks and keys, then checks both ends: what the items show and what
// the back office received.
class ShiftScreensTest : public QmlFixture
{
protected:
    // Runs once, before the first test of the suite loads a window, so that text is laid out with
    // the app's own fonts.
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        // Comes before the test signs in or loads a window, so even the first request meets a
        // freshly reset back office.
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
    }

    // Called before load in the tests that need a store, so the session is already there when the
    // QML comes up.
    void signIn(const char *store)
    {
        scope.get<ApiSessionNotifier>().set(ApiSession(
            QString::fromStdString(sharedBackoffice().issueToken("cashier@vidivo.test", store)),
            QStringLiteral("usr_cashier"), QStringLiteral("tnt_vidivo_demo"),
            QStringLiteral("cmp_vidivo_retail"), QString::fromLatin1(store)));
    }

    // A missing item gives a text with its name in it, so the comparison fails with a readable
    // message instead of a null pointer being used.
    QString textOf(const char *name)
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    // isVisible also takes the parents into account, so an item inside a hidden one is not shown.
    // A missing item counts as not shown too.
    bool shown(const char *name)
    {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    // `opened` turns true only when the enter transition is over, so a click that follows meets a
    // dialog that has come to rest. Looked up as a QObject, because a popup is not an item.
    bool dialogOpen(const char *name)
    {
        QObject *dialog = find<QObject>(name);
        return dialog && dialog->property("opened").toBool();
    }
    // Closed and its exit transition over, so its modal overlay no longer takes the clicks.
    bool dialogGone(const char *name)
    {
        // A dialog that cannot be found is not "gone": a wrong name makes the wait time out
        // instead of passing.
        QObject *dialog = find<QObject>(name);
        return dialog && !dialog->property("visible").toBool();
    }
    // Replaces the field's text by typing.
    void typeInto(const char *name, const QString &text)
    {
        QQuickItem *field = find(name);
        ASSERT_NE(field, nullptr) << name;
        // Key events go to the item with focus, so the field needs it before the first key.
        field->forceActiveFocus();
        // Selects everything first, so that the delete also removes a prefilled amount.
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window(), Qt::Key_Delete);
        // Each character passes through Latin-1, so the text given must stay within it.
        for (const QChar c : text)
            QTest::keyClick(window(), char(c.toLatin1()));
        // Catches keys that the field refused or changed before the test goes on with a wrong
        // value.
        ASSERT_EQ(field->property("text").toString(), text);
    }
    MessageBarNotifier &messages() { return scope.get<MessageBarNotifier>(); }
};

} // namespace

// One shift from the closed card through both dialogs to the report row. Each step is checked in
// the texts on screen and in the JSON sent, and the id taken after opening ties the steps
// together.
TEST_F(ShiftScreensTest, OpenWithATypedFloatThenCloseWithBothAmounts)
{
    signIn("str_downtown");
    ASSERT_TRUE(load(settingsHost(1280, 800)));
    // The closed card looks the same before and after the check at Downtown, so the request is the
    // sign to wait for; the pause after it is for the reply.
    ASSERT_TRUE(waitUntil([&] { return !sharedBackoffice().requests().empty(); }));
    QTest::qWait(100);
    EXPECT_EQ(textOf("shiftStatusTitle"), QStringLiteral("Shift Closed"));
    EXPECT_EQ(textOf("shiftStatusSubtitle"),
              QStringLiteral("Open register shift drawer to start accepting orders."));
    EXPECT_TRUE(shown("openShiftButton"));
    EXPECT_FALSE(shown("closeShiftButton"));
    shoot(QStringLiteral("shift_card_closed_1280x800"));

    click(find("openShiftButton"));
    ASSERT_TRUE(waitUntil([&] { return dialogOpen("openShiftDialog"); }));
    EXPECT_EQ(textOf("openShiftFloat"), QStringLiteral("100.00"));
    // The blanks in both fields are typed on purpose: the request below must carry 85.5 and
    // "morning" without them.
    typeInto("openShiftFloat", QStringLiteral(" 85.5 "));
    typeInto("openShiftNotes", QStringLiteral("  morning  "));
    shoot(QStringLiteral("shift_open_dialog_1280x800"));
    click(find("openShiftConfirm"));

    ASSERT_TRUE(waitUntil([&] { return dialogGone("openShiftDialog"); }));
    EXPECT_EQ(json::parse(lastRequestTo("/api/v1/pos/shifts")->body),
              json::parse(R"({"opening_balance":85.5,"notes":"morning"})"));
    EXPECT_TRUE(messages().shown());
    EXPECT_EQ(messages().text(), QStringLiteral("Cash register drawer shift opened!"));
    EXPECT_TRUE(messages().isSuccess());
    // Taken while the shift is open, because closing it empties the state.
    const QString id = scope.get<ShiftNotifier>().state().activeShift->id();
    EXPECT_EQ(textOf("shiftStatusTitle"), QStringLiteral("Shift Active (ID: %1)").arg(id.left(8)));
    // Only the start is compared, as the opening time depends on when the test runs.
    EXPECT_TRUE(textOf("shiftStatusSubtitle")
                    .startsWith(QStringLiteral("Opened Float: $85.50 • Started: ")));
    EXPECT_TRUE(shown("closeShiftButton"));
    shoot(QStringLiteral("shift_card_open_1280x800"));

    // Closing: both amounts prefilled with the float as a plain number; the counted one changed.
    click(find("closeShiftButton"));
    ASSERT_TRUE(waitUntil([&] { return dialogOpen("closeShiftDialog"); }));
    EXPECT_EQ(textOf("closeShiftExpected"), QStringLiteral("85.5"));
    EXPECT_EQ(textOf("closeShiftActual"), QStringLiteral("85.5"));
    // Only the counted amount is changed, so the request shows that the two fields are not mixed
    // up: 85.5 expected and 80.0 counted.
    typeInto("closeShiftActual", QStringLiteral("80"));
    typeInto("closeShiftNotes", QStringLiteral(" short "));
    shoot(QStringLiteral("shift_close_dialog_1280x800"));
    click(find("closeShiftConfirm"));

    ASSERT_TRUE(waitUntil([&] { return dialogGone("closeShiftDialog"); }));
    const std::string closePath = "/api/v1/pos/shifts/" + id.toStdString() + "/close";
    EXPECT_EQ(json::parse(lastRequestTo(closePath)->body),
              json::parse(R"({"closing_balance":85.5,"actual_balance":80.0,"notes":"short"})"));
    EXPECT_EQ(messages().text(), QStringLiteral("Cash register drawer shift closed!"));
    EXPECT_EQ(textOf("shiftStatusTitle"), QStringLiteral("Shift Closed"));
    EXPECT_EQ(scope.get<LastClosedShiftNotifier>().state(), id);

    // The row now opens that shift's report.
    auto *row = find<QObject>("shiftReportRowController");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->property("subtitle").toString(),
              QStringLiteral("Shift ID: %1... — tap to view end-of-day summary").arg(id.left(8)));
    // Takes away the message about closing, so that the last expectation shows that the click on
    // the row raised none.
    messages().dismiss();
    click(find("reportRow"));
    EXPECT_EQ(root->property("openedReport").toString(), id);
    EXPECT_FALSE(messages().shown());
}

// Both dialogs must stay open without a message when the server says no. The close fails through a
// forced 500, the open because the server still has a shift that the app has been made to forget.
TEST_F(ShiftScreensTest, RefusedOpenOrCloseKeepsTheDialogOpen)
{
    signIn("str_harbour");
    ASSERT_TRUE(load(settingsHost(600, 900)));
    // The button appears once the check has found Harbour's shift.
    ASSERT_TRUE(waitUntil([&] { return shown("closeShiftButton"); }));
    shoot(QStringLiteral("shift_card_open_600x900"));

    sharedBackoffice().forceReply("/api/v1/pos/shifts/shf_hbr_0001/close", 500,
                                  R"({"error":{"code":"X","message":"down"}})");
    click(find("closeShiftButton"));
    ASSERT_TRUE(waitUntil([&] { return dialogOpen("closeShiftDialog"); }));
    EXPECT_EQ(textOf("closeShiftExpected"), QStringLiteral("100.0"));
    shoot(QStringLiteral("shift_close_dialog_600x900"));
    click(find("closeShiftConfirm"));
    auto *drawer = find<QObject>("shiftDrawerController");
    // The dialog is open before and after the refusal, so only the controller's status tells that
    // the answer has come.
    ASSERT_TRUE(waitUntil([&] {
        auto *closing = drawer->property("closing").value<QObject *>();
        return closing->property("status").toInt() == 3; // Failed
    }));
    // Leaves time for a wrong close or message to appear before their absence is checked.
    QTest::qWait(50);
    EXPECT_TRUE(dialogOpen("closeShiftDialog"));
    EXPECT_FALSE(messages().shown());
    EXPECT_TRUE(scope.get<ShiftNotifier>().hasActiveShift());
    click(find("closeShiftCancel"));
    ASSERT_TRUE(waitUntil([&] { return dialogGone("closeShiftDialog"); }));

    // An open refused by the server (a shift is already open there) also stays.
    runTask(scope.get<ShiftNotifier>().checkActiveShift());
    // The server still has Harbour's shift, but this empty reply makes the app believe there is
    // none. That brings up the open button, and the server then refuses the open.
    sharedBackoffice().forceReply("/api/v1/pos/shifts/active", 200, "");
    runTask(scope.get<ShiftNotifier>().checkActiveShift());
    ASSERT_TRUE(waitUntil([&] { return shown("openShiftButton"); }));
    click(find("openShiftButton"));
    ASSERT_TRUE(waitUntil([&] { return dialogOpen("openShiftDialog"); }));
    click(find("openShiftConfirm"));
    ASSERT_TRUE(waitUntil([&] {
        auto *opening = drawer->property("opening").value<QObject *>();
        return opening->property("status").toInt() == 3;
    }));
    QTest::qWait(50);
    EXPECT_TRUE(dialogOpen("openShiftDialog"));
    EXPECT_FALSE(messages().shown());
}

// Runs without a session. The row can still be clicked, and answers with a message instead of
// asking for a report.
TEST_F(ShiftScreensTest, ReportRowWithoutAClosedShiftSaysSo)
{
    ASSERT_TRUE(load(settingsHost(600, 900)));
    auto *row = find<QObject>("shiftReportRowController");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->property("subtitle").toString(),
              QStringLiteral("No closed shift found. Close a shift first."));
    click(find("reportRow"));
    EXPECT_TRUE(messages().shown());
    EXPECT_EQ(messages().text(), QStringLiteral("No closed shift found. Close a shift first."));
    EXPECT_TRUE(root->property("openedReport").toString().isEmpty());
    shoot(QStringLiteral("shift_report_row_none_600x900"));
}

// Loads the same report in a wide and a narrow window and expects the same texts in both; the
// session is kept between the two. The part after the loop works on the window loaded last.
TEST_F(ShiftScreensTest, ReportPageAtBothSizes)
{
    signIn("str_downtown");
    for (const auto &[w, h] : {std::pair{1280, 800}, std::pair{600, 900}}) {
        SCOPED_TRACE(w);
        ASSERT_TRUE(load(reportHost(w, h, "shf_dtn_0001")));
        auto *report = find<ShiftReportController>("shiftReportController");
        ASSERT_NE(report, nullptr);
        // Waits for the controller, since the texts checked below are filled in only once the
        // report is there.
        ASSERT_TRUE(
            waitUntil([&] { return report->status() == ShiftReportController::Status::Shown; }));
        QTest::qWait(50);
        EXPECT_TRUE(shown("shiftReportBody"));
        EXPECT_TRUE(shown("shiftReportRefresh"));
        EXPECT_TRUE(
            drawsLiterally(find("shiftReportIdLine"), QStringLiteral("Shift ID: shf_dtn_...")));
        EXPECT_EQ(textOf("shiftReportRevenue"), QStringLiteral("$131.24"));
        EXPECT_EQ(textOf("shiftReportOrders"), QStringLiteral("5"));
        EXPECT_EQ(textOf("shiftReportRefunds"), QStringLiteral("1"));
        EXPECT_EQ(textOf("paymentAmount_cash"), QStringLiteral("$63.37"));
        EXPECT_EQ(textOf("paymentShare_cash"), QStringLiteral("48%"));
        // The bar holds the unrounded share, about 0.151, and not the rounded 15%.
        EXPECT_EQ(find("paymentBar_other")->property("value").toDouble(), 19.8 / 131.24);
        // Rows count from 0: opening float, expected, counted, and then the discrepancy as number
        // 3.
        EXPECT_EQ(textOf("reconciliationValue_3"), QStringLiteral("-$4.50"));
        EXPECT_EQ(textOf("reconciliationFooter"),
                  QStringLiteral("Cash discrepancy detected. Please review the drawer count."));
        EXPECT_TRUE(shown("refundsCard"));
        EXPECT_EQ(textOf("refundAmount"), QStringLiteral("-$21.89"));
        // Nothing runs off the side of the window.
        QQuickItem *body = find("shiftReportBody");
        QQuickItem *card = find("reconciliationCard");
        // Brings the card's edges into the body's coordinates, where 0 and the window width are
        // the limits, however deeply the card is nested.
        const QRectF box = card->mapRectToItem(body, QRectF(0, 0, card->width(), card->height()));
        EXPECT_GE(box.left(), 0);
        EXPECT_LE(box.right(), w);
        shoot(QStringLiteral("shift_report_%1x%2").arg(w).arg(h));
        // Only the narrow page gets a second picture; the largest useful contentY is the content
        // height less the visible height.
        if (w == 600) {
            // Scrolled to the end, to see the refunds card.
            body->setProperty("contentY",
                              body->property("contentHeight").toReal() - body->height());
            shoot(QStringLiteral("shift_report_end_%1x%2").arg(w).arg(h));
        }
    }

    // Refresh asks again; the back arrow closes the page.
    sharedBackoffice().clearRequests();
    click(find("shiftReportRefresh"));
    ASSERT_TRUE(waitUntil(
        [&] { return lastRequestTo("/api/v1/pos/shifts/shf_dtn_0001/report").has_value(); }));
    click(find("shiftReportBack"));
    // The count starts at 0 with each loaded window, so 1 means exactly one closed signal from
    // this click.
    EXPECT_EQ(root->property("closings").toInt(), 1);
}

// A 404 ends on a page of its own: the missing notice is shown and neither the refresh button nor
// the loading sign remains. The reply has to be forced before load, because showing the page asks
// for the report.
TEST_F(ShiftScreensTest, ReportPageWithoutAReport)
{
    signIn("str_downtown");
    sharedBackoffice().forceReply("/api/v1/pos/shifts/shf_gone/report", 404,
                                  R"({"error":{"code":"NOT_FOUND","message":"Shift shf_gone"}})");
    ASSERT_TRUE(load(reportHost(600, 900, "shf_gone")));
    ASSERT_TRUE(waitUntil([&] { return shown("shiftReportMissing"); }));
    EXPECT_FALSE(shown("shiftReportRefresh"));
    EXPECT_FALSE(shown("shiftReportLoading"));
    shoot(QStringLiteral("shift_report_missing_600x900"));
}
