// A day of sales through the real register: the program's own start-up (real platform, real
// HTTPS, the real SQLite cache and queue, the real TCP printer link) against the development back
// office in a process of its own, the register screen driven offscreen by key and mouse events,
// and random time-outs and dropped replies on a share of the requests. Checks at the end that
// every sale is on the back office and printed exactly once, that the offline queue is empty,
// and that memory, open files and threads stay flat; exits 1 when a check fails.
//
//   vidivo-soak --backoffice <dev-backoffice> [--sales N] [--seed S] [--fault-rate P]
//               [--fault-kinds timeout,drop_reply,drop_connection] [--report FILE]
#include "app/startup.h"
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/offline/offline_queue.h"
#include "core/offline/offline_sync_service.h"
#include "core/state/app_scope.h"
#include "core/state/drain_event_loop.h"
#include "features/pos/models/order.h"
#include "features/pos/presentation/widgets/checkout_controller.h"
#include "features/pos/providers/active_features_notifier.h"
#include "features/pos/providers/active_order_notifier.h"
#include "features/pos/providers/shift_notifier.h"
#include "features/receipt/providers/receipt_settings_notifier.h"

#include <QApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <httplib.h>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace
{

// Values from the command line, filled by parse(). The defaults stand for options that are not
// given; `backoffice` has none, and parse() ends the program while it is empty.
struct Settings {
    int sales = 10000;
    std::uint64_t seed = 1;
    // A probability from 0 to 1, sent to the back office as it is: 0.02 means about one request in
    // fifty. 0 is accepted and gives a run without injected faults.
    double faultRate = 0.02;
    // Injected time-outs wait past the client's own time-out: start-up builds the HTTP client
    // with it, and nothing lets a caller of startRole choose another.
    int timeoutMs = static_cast<int>(HttpClient::kTransferTimeout.count());
    // "timeout" is left out unless asked for: each one is set to take `timeoutMs` plus 500 ms, so
    // a run with many of them lasts far longer.
    QStringList faultKinds = {QStringLiteral("drop_reply"), QStringLiteral("drop_connection")};
    QString backoffice;
    QString report;
};

// The back office process, stopped by die() too: _Exit runs no destructors.
QProcess *g_backofficeProcess = nullptr;

// Ends the program with code 2, which keeps a run that could not finish apart from one whose
// checks failed (code 1). It may be called from any depth, also before the back office exists, so
// the process pointer is tested first.
[[noreturn]] void die(const QString &why)
{
    std::fprintf(stderr, "soak: %s\n", qPrintable(why));
    std::fflush(stderr);
    if (g_backofficeProcess && g_backofficeProcess->state() != QProcess::NotRunning) {
        g_backofficeProcess->kill();
        g_backofficeProcess->waitForFinished(5000);
    }
    std::_Exit(2);
}

// Runs the event loop until `ready` holds; false after `limit`.
bool waitUntil(const std::function<bool()> &ready, std::chrono::milliseconds limit = 30s)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns at once, even
    // with a tiny limit. It is then called again about every 2 ms and may do work of its own, as
    // the back office's start does when it collects output.
    while (!ready()) {
        if (clock.elapsed() > limit.count())
            return false;
        // The register lives in this same thread, so a plain sleep would stop it. The short nested
        // loop lets its timers, replies and coroutines go on, then gives control back for the next
        // test.
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void pause(std::chrono::milliseconds time)
{
    // The condition never holds, so waitUntil() uses up the whole time while the register keeps
    // handling events.
    waitUntil([] { return false; }, time);
}

// Every object of that name under `object`; each object is visited once (an item is usually
// both a child and a child item of its parent).
void searchAll(QObject *object, const QString &name, QList<QObject *> &found, QSet<QObject *> &seen)
{
    // Without the `seen` test, an item reached through both trees would be added to `found` twice,
    // and its whole subtree walked again at every level.
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    if (object->objectName() == name)
        found.append(object);
    for (QObject *child : object->children())
        searchAll(child, name, found, seen);
    // An item's visual parent can differ from its QObject owner, so children() alone would miss
    // items that are only placed inside this one.
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems())
            searchAll(child, name, found, seen);
    }
}

QObject *search(QObject *object, const QString &name)
{
    // Walks the whole tree even when the first object already matches, and returns the first match
    // in depth-first order. That cost is why Cashier::object() remembers what it found.
    QList<QObject *> found;
    QSet<QObject *> seen;
    searchAll(object, name, found, seen);
    return found.isEmpty() ? nullptr : found.first();
}

// ---------------------------------------------------------------- process figures (Linux)

long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The second field is the number of resident pages: 50000 pages give 200000 KiB. An unreadable
    // or short file gives -1, not 0, so it can be told from a real figure.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : -1; // pages of 4 KiB
}

int entriesIn(const char *dir)
{
    return static_cast<int>(
        QDir(QString::fromLatin1(dir)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// Least-squares slope of y over x.
double slope(const std::vector<std::pair<double, double>> &points)
{
    const double n = static_cast<double>(points.size());
    if (n < 2)
        return 0;
    // Sums for the closed formula. The points (1, 100), (2, 110), (3, 120) give sx 6, sy 330, sxx
    // 14 and sxy 680, so d = 3*14 - 36 = 6 and the slope is (3*680 - 6*330) / 6 = 10.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto &[x, y] : points) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    // d is 0 when all x are equal, where no slope exists. That case and fewer than two points
    // return 0, which the memory check reads as flat.
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

// ---------------------------------------------------------------- the back office process

class Backoffice
{
public:
    // Starts the process and returns only when it has printed its address and the admin client is
    // set up, so admin() can be used right after construction. Any failure on the way ends the
    // program through die().
    Backoffice(const QString &program, const QString &dir)
    {
        m_process.setProgram(program);
        // Port 0 lets the system pick free ports, so several runs can go on side by side. The real
        // ones are learnt afterwards: the HTTPS address from the first output line, the printer's
        // from the admin interface.
        m_process.setArguments({QStringLiteral("--listen"), QStringLiteral("127.0.0.2:0"),
                                QStringLiteral("--tls-dir"), dir + QStringLiteral("/tls"),
                                QStringLiteral("--printer-listen"), QStringLiteral("127.0.0.2:0"),
                                QStringLiteral("--order-list-limit"), QStringLiteral("200")});
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(dir + QStringLiteral("/backoffice.log"));
        m_process.start();
        // Set before the first check that can fail, so that die() already finds the process and
        // stops it.
        g_backofficeProcess = &m_process;
        if (!m_process.waitForStarted(10000))
            die(QStringLiteral("the back office did not start: ") + m_process.errorString());
        QByteArray out;
        if (!waitUntil(
                [&] {
                    // The line may arrive in pieces, so output is gathered until a newline is
                    // there. A process that ends early also ends the wait, and the prefix test
                    // after it then reports what was printed.
                    out += m_process.readAllStandardOutput();
                    return out.contains('\n') || m_process.state() == QProcess::NotRunning;
                },
                30s) ||
            !out.startsWith("listening on "))
            die(QStringLiteral("the back office did not listen: ") + QString::fromUtf8(out));
        // "listening on " is 13 characters long; what follows is the base URL, and trimmed() takes
        // off the newline.
        m_baseUrl = QString::fromUtf8(out.mid(13).trimmed());
        // The authority file in the folder passed as --tls-dir. The admin client below and the
        // register, through caFile(), both check the server's certificate against it.
        m_caFile = dir + QStringLiteral("/tls/ca.pem");
        m_client = std::make_unique<httplib::Client>(m_baseUrl.toStdString());
        m_client->set_ca_cert_path(m_caFile.toStdString().c_str());
        m_client->enable_server_certificate_verification(true);
        m_client->set_read_timeout(60);
    }

    ~Backoffice()
    {
        // Cleared first, so that a later die() does not reach into a destroyed member. The client
        // then lets go of its connection before the process is asked to end; only one that is
        // still running after 10 seconds is killed.
        g_backofficeProcess = nullptr;
        m_client.reset();
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

    QString baseUrl() const { return m_baseUrl; }
    QString caFile() const { return m_caFile; }

    // A blocking call: the event loop, and the register with it, stands still until the reply is
    // there. Any method other than GET and DELETE is sent as a POST, and `body` is used only then.
    // Callers need no error handling, since anything but status 200 ends the program.
    Json admin(const std::string &method, const std::string &path, const Json &body = nullptr)
    {
        httplib::Result r = method == "GET" ? m_client->Get(path)
                            : method == "DELETE"
                                ? m_client->Delete(path)
                                : m_client->Post(path, body.dump(), "application/json");
        // `r` is false when no HTTP reply came at all; the message then shows -1 in place of a
        // status.
        if (!r || r->status != 200)
            die(QStringLiteral("admin %1 %2 failed (%3)")
                    .arg(QString::fromStdString(method), QString::fromStdString(path))
                    .arg(r ? r->status : -1));
        return Json::parse(r->body);
    }

private:
    QProcess m_process;
    QString m_baseUrl;
    QString m_caFile;
    std::unique_ptr<httplib::Client> m_client;
};

// ---------------------------------------------------------------- the cashier

// Drives the register window as a cashier would: keys and clicks on the items it shows.
class Cashier
{
public:
    explicit Cashier(QQuickWindow *window) : m_window(window) { m_keyClock.start(); }

    template <typename T = QQuickItem> T *find(const QString &name) const
    {
        return qobject_cast<T *>(object(name));
    }
    // Looked up once and kept while it lives under that name (delegates are reused).
    QObject *object(const QString &name) const
    {
        // The QPointer turns null when its object is destroyed, and the name test catches a
        // delegate that now stands for something else. Either case leads to a new search.
        const QPointer<QObject> known = m_known.value(name);
        if (known && known->objectName() == name)
            return known;
        QObject *found = search(m_window->contentItem(), name);
        // A miss is not remembered, so a caller waiting for an item to appear searches again on
        // each try.
        if (found)
            m_known.insert(name, found);
        return found;
    }

    bool visible(const QString &name) const
    {
        // Read as a property, not through QQuickItem, because a popup is not an item: find() with
        // its default type would return null for it. A name that is not found counts as not
        // visible.
        QObject *o = object(name);
        return o && o->property("visible").toBool();
    }
    // The popup of that name that is open (several may exist, one per page that places one).
    QObject *openedOne(const QString &name) const
    {
        // Goes past `m_known`, which holds one object per name and could keep giving the closed
        // popup of another page.
        QList<QObject *> all;
        QSet<QObject *> seen;
        searchAll(m_window->contentItem(), name, all, seen);
        for (QObject *o : all) {
            // A popup counts as `opened` only after its opening transition has ended, so clicks do
            // not land on a moving dialog. Waits for closing test `visible` instead, which stays
            // true until the closing transition is over.
            if (o->property("opened").toBool())
                return o;
        }
        return nullptr;
    }
    bool opened(const QString &name) const { return openedOne(name) != nullptr; }

    bool click(const QString &name)
    {
        QQuickItem *item = nullptr;
        if (!waitUntil(
                [&] {
                    // Looked up again on every try, because the item may be created or replaced
                    // during the wait. A width of 0 means the layout has not placed it yet, and
                    // the centre would be wrong.
                    item = find(name);
                    return item && item->isVisible() && item->isEnabled() && item->width() > 0;
                },
                20s))
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        // The click goes through the window, as a real one would, so an item lying on top can take
        // it. True therefore says that the click was sent, not that it had an effect; callers wait
        // for the effect themselves.
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        return true;
    }

    // Keys stamped as the window system stamps them: when sent, not when handled. A scanner's
    // burst is 2 ms apart however long each key takes to handle on a loaded machine.
    void type(const QString &text)
    {
        for (const QChar c : text)
            press(QTest::asciiToKey(c.toLatin1()), QString(c), stamp());
    }
    void key(Qt::Key k) { press(k, QString(QLatin1Char(QTest::keyToAscii(k))), stamp()); }

    // A scanner: the code's characters in one burst, then Enter.
    void scan(const QString &code)
    {
        // Only the first stamp is read from the clock. An 11-character code starting at 100 has
        // its characters at 100, 102, up to 120, and Enter at 122.
        quint64 at = stamp();
        for (const QChar c : code) {
            press(QTest::asciiToKey(c.toLatin1()), QString(c), at);
            at += 2;
        }
        press(Qt::Key_Return, QStringLiteral("\r"), at);
        // The burst may run ahead of the clock. Keeping its last stamp makes the next key come
        // later than it, so time does not step back for the register.
        m_lastStamp = at;
    }

    QQuickWindow *window() const { return m_window; }

private:
    quint64 stamp()
    {
        // Strictly rising and never 0. With a last stamp of 122 and the clock at 90 the result is
        // 123; with the clock at 500 it is 501.
        m_lastStamp = std::max(m_lastStamp + 1, quint64(m_keyClock.elapsed()) + 1);
        return m_lastStamp;
    }
    void press(Qt::Key key, const QString &text, quint64 at)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        down.setTimestamp(at);
        // sendEvent() delivers at once, so the window has handled the press before the release is
        // built. Both carry the same stamp, so a key has no length in time.
        QCoreApplication::sendEvent(m_window, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        up.setTimestamp(at);
        QCoreApplication::sendEvent(m_window, &up);
    }

    QQuickWindow *m_window;
    QElapsedTimer m_keyClock;
    quint64 m_lastStamp = 0;
    // Mutable because the const lookups fill it. QPointer keeps an entry from dangling after the
    // register rebuilds a screen.
    mutable QHash<QString, QPointer<QObject>> m_known;
};

// ---------------------------------------------------------------- the run

struct SaleRecord {
    // The order's id. It is compared with `receipt_id` on the back office and with the "Receipt
    // ID:" line on paper.
    QString receiptId;
    QString printedDate; // "yyyy-MM-dd HH:mm:ss" as the receipt prints it
};

// One memory reading after so many finished sales; run() fits a line through these.
struct Sample {
    int sales;
    long rssKiB;
};

// Plays one whole run: sign in, note the sales already there, switch faults on, sell with returns
// and shift changes in between, switch faults off, sync, then compare the three records of each
// sale (register, back office, printer). The steps return false when they are stuck, and run()
// then ends the program. The register and back office are borrowed and must outlive run().
class Soak
{
public:
    // The generator is seeded from `m_settings`, since the parameter has been moved from by then.
    // This needs `m_settings` to stay declared before `m_random`.
    Soak(Settings settings, RunningApp &app, Backoffice &backoffice)
        : m_settings(std::move(settings)), m_app(app), m_backoffice(backoffice),
          m_cashier(app.window()), m_random(m_settings.seed)
    {
    }

    int run();

private:
    bool signIn();
    bool sellOne(int index);
    bool fillCart(int index);
    bool checkout(bool card, bool discount);
    bool printAndClose();
    bool processReturn();
    bool shiftChange(bool open);
    bool approveWithPin();
    void listenForSales();
    bool scanUntilAdded(const QString &code);
    int cartUnits() const;
    void sample(int sales);
    void log(const QString &line) const;

    Settings m_settings;
    RunningApp &m_app;
    Backoffice &m_backoffice;
    Cashier m_cashier;
    // Drawn from only for the number of scans, their codes and the payment method, never on a
    // retry. The same seed therefore gives the same sales, whatever faults occur.
    std::mt19937_64 m_random;

    // Filled by the saleCompleted signal, not by sellOne(), so a signal that comes twice or not at
    // all shows up as a wrong count.
    std::vector<SaleRecord> m_completed;
    std::vector<Sample> m_samples;
    int m_returns = 0;
    int m_discounted = 0;
    int m_card = 0;
    // This and the next two counters only go into the report; retries do not fail the run.
    int m_retries = 0;
    int m_approvalRetries = 0;
    int m_printRetries = 0;
    int m_shiftChanges = 0;
    int m_heldTabs = 0;
    int m_fdsWarm = 0, m_threadsWarm = 0;
    std::map<QString, int> m_seedIds; // receipt ids on the back office before the run
    qint64 m_phaseMs[3] = {0, 0, 0};  // scanning, paying, printing
    // The payment controller already connected. It turns null when that controller is destroyed,
    // so a new one at the same address is still recognised as new.
    QPointer<CheckoutController> m_listened;
};

// The register must be able to resolve each of these, or scanUntilAdded() gives up after five
// scans and the run ends.
const QStringList kCodes = {
    QStringLiteral("BAK-CRO-001"), QStringLiteral("BAK-MUF-001"), QStringLiteral("BAK-CIN-001"),
    QStringLiteral("BAK-BAN-001"), QStringLiteral("BAK-COO-001"), QStringLiteral("BAK-SCO-001"),
};

void Soak::log(const QString &line) const
{
    std::fprintf(stderr, "soak: %s\n", qPrintable(line));
    // Flushed on every line, so nothing is lost if the program leaves through _Exit. Progress goes
    // to stderr and the final report to stdout, so the two can be kept apart.
    std::fflush(stderr);
}

int Soak::cartUnits() const
{
    // Counts units, not lines: scanning an article that is already in the cart may only raise its
    // quantity, and that must still be noticed.
    int units = 0;
    for (const CartItem &line : m_app.scope().get<ActiveOrderNotifier>().state().items())
        units += line.quantity();
    return units;
}

bool Soak::signIn()
{
    if (!waitUntil([&] { return m_cashier.find(QStringLiteral("emailField")); }))
        return false;
    // The results of these clicks are not checked, because the wait for the register screen at the
    // end decides whether signing in worked.
    m_cashier.click(QStringLiteral("emailField"));
    m_cashier.type(QStringLiteral("owner@vidivo.test"));
    m_cashier.click(QStringLiteral("passwordField"));
    m_cashier.type(QStringLiteral("demo1234"));
    m_cashier.key(Qt::Key_Return);
    // Several stores: the list takes the focus and Enter picks the first.
    for (int attempt = 0; attempt < 5; ++attempt) {
        pause(1500ms);
        // Tested before Enter is pressed, so that a user who is already on the register does not
        // send it a stray Enter.
        if (m_cashier.find(QStringLiteral("posScreen")))
            break;
        m_cashier.key(Qt::Key_Return);
    }
    return waitUntil([&] { return m_cashier.find(QStringLiteral("posScreen")) != nullptr; }, 30s);
}

// A scan reaches the register only while it has the focus; a lookup lost to a fault falls back
// to the catalogue, so the item is still added. Scans again when nothing came (a cashier does).
bool Soak::scanUntilAdded(const QString &code)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Taken anew for each try, so success means that the cart grew since this scan and not
        // since an earlier one.
        const int before = cartUnits();
        m_cashier.scan(code);
        if (waitUntil([&] { return cartUnits() > before; }, 8s))
            return true;
        log(QStringLiteral("scan of %1 added nothing; scanning again").arg(code));
        // The keys go to whatever has the focus. If a click or a closed dialog took it from the
        // listener, a second scan would be lost as the first was.
        if (auto *listener = m_cashier.find(QStringLiteral("scannerListener")))
            listener->forceActiveFocus();
    }
    return false;
}

bool Soak::fillCart(int index)
{
    // Every fifth sale a customer steps aside: a new tab holds one article, then back to the first.
    if (index % 5 == 4) {
        // Reached for indexes 4, 9, 14 and so on. The new tab becomes the active cart, so the next
        // scan lands in it.
        if (!m_cashier.click(QStringLiteral("cartNewTab")))
            return false;
        // Picked by index, not by the generator: index 4 gives code 4, index 9 gives code 3 of the
        // six.
        if (!scanUntilAdded(kCodes[index % kCodes.size()]))
            return false;
        ++m_heldTabs;
        if (!m_cashier.click(QStringLiteral("cartTabArea_0")))
            return false;
        // The held tab has one unit and the first one is normally empty, so a count other than 1
        // shows that the switch is done. Scanning sooner could take 1 as the starting count, and
        // the first article in the empty cart would then not look like growth. The result is not
        // needed; after 2 seconds the sale goes on.
        waitUntil([&] { return cartUnits() != 1; }, 2s);
    }
    // One to three scans. The same code may be drawn twice, so the cart can have fewer lines than
    // scans.
    const int lines = 1 + static_cast<int>(m_random() % 3);
    for (int i = 0; i < lines; ++i) {
        if (!scanUntilAdded(kCodes[m_random() % kCodes.size()]))
            return false;
    }
    return true;
}

bool Soak::approveWithPin()
{
    // The manager types the PIN; a refused or lost request leaves the dialog open to type again.
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (!waitUntil([&] { return m_cashier.opened(QStringLiteral("pinOverrideDialog")); },
                       10s)) {
            QObject *d = m_cashier.object(QStringLiteral("pinOverrideDialog"));
            auto *c = m_cashier.find<CheckoutController>(QStringLiteral("checkoutController"));
            log(QStringLiteral("no PIN dialog (%1, visible %2; payment shown %3 processing %4)")
                    .arg(d ? "closed" : "none")
                    .arg(d && d->property("visible").toBool())
                    .arg(c && c->shown())
                    .arg(c && c->processing()));
            return false;
        }
        // The controller is searched for inside the open dialog. A lookup by name over the whole
        // window could return the one of a closed dialog on another page.
        QObject *dialog = m_cashier.openedOne(QStringLiteral("pinOverrideDialog"));
        QObject *pin = dialog ? search(dialog, QStringLiteral("pinOverrideController")) : nullptr;
        if (!pin)
            return false;
        // Digits typed while a request is still on its way could be lost, so the dialog has to be
        // idle first.
        if (!waitUntil([&] { return !pin->property("submitting").toBool(); }, 10s))
            return false;
        // No Enter follows: the dialog has to submit by itself once the last digit is in.
        m_cashier.type(QStringLiteral("1111"));
        const bool ended = waitUntil(
            [&] {
                // Two endings: the dialog has gone, or the request is over and left an error text.
                // The text alone is not enough while a request is still running.
                return !dialog->property("visible").toBool() ||
                       (!pin->property("submitting").toBool() &&
                        !pin->property("errorText").toString().isEmpty());
            },
            20s);
        if (!ended)
            return false;
        // A dialog that has gone is taken as approval. The callers then check the effect for
        // themselves, checkout() on the payment and processReturn() on the refund dialog.
        if (!dialog->property("visible").toBool())
            return true;
        ++m_approvalRetries;
        log(QStringLiteral("approval refused: %1; typing the PIN again")
                .arg(pin->property("errorText").toString()));
        pause(200ms);
    }
    return false;
}

bool Soak::checkout(bool card, bool discount)
{
    if (discount) {
        if (!m_cashier.click(QStringLiteral("cartDiscountButton")) ||
            !waitUntil([&] { return m_cashier.opened(QStringLiteral("discountDialog")); }) ||
            !m_cashier.click(QStringLiteral("discount10")) ||
            !waitUntil([&] { return !m_cashier.visible(QStringLiteral("discountDialog")); })) {
            log(QStringLiteral("the discount could not be chosen"));
            return false;
        }
        // The closed dialog does not prove that the discount is in the order. Charging too early
        // would sell at full price, and no PIN would be asked for later.
        if (!waitUntil([&] {
                return m_app.scope().get<ActiveOrderNotifier>().state().discountAmount() > 0;
            })) {
            log(QStringLiteral("the discount was not applied"));
            return false;
        }
    }
    if (!m_cashier.click(QStringLiteral("cartCharge")) ||
        !waitUntil([&] { return m_cashier.opened(QStringLiteral("checkoutDialog")); })) {
        log(QStringLiteral("Charge did not open the payment dialog"));
        return false;
    }
    // Kept for the whole loop below. This holds because the register screen is not left during a
    // payment.
    auto *controller = m_cashier.find<CheckoutController>(QStringLiteral("checkoutController"));
    if (!controller)
        return false;
    // Nothing is clicked for cash: the method the dialog opens with stands, and the report counts
    // every sale without this click as cash.
    if (card && !m_cashier.click(QStringLiteral("checkoutMethod_card")))
        return false;
    // Confirm; after a failure the dialog stays with the order open, and the cashier confirms
    // again (the same stamped sale).
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!m_cashier.click(QStringLiteral("checkoutConfirm")))
            return false;
        // Runs on every confirm, so each new try of a discounted sale must bring up the PIN dialog
        // again; if it does not, the sale fails.
        if (discount && !approveWithPin()) {
            log(QStringLiteral("the approval did not end"));
            return false;
        }
        // Three results: a hidden dialog means the sale was accepted, one still shown but no
        // longer processing means it was refused and can be tried again, and neither within 30
        // seconds ends the sale.
        const bool ended =
            waitUntil([&] { return !controller->shown() || !controller->processing(); }, 30s);
        if (!ended) {
            log(QStringLiteral("the payment did not end; the back office's last requests:"));
            const Json recorded = m_backoffice.admin("GET", "/__admin/requests");
            // The last eight requests: 20 records start at 12, while 5 start at 0. The size is
            // compared before subtracting because it is unsigned and would wrap round.
            for (std::size_t i = recorded.size() > 8 ? recorded.size() - 8 : 0; i < recorded.size();
                 ++i) {
                log(QStringLiteral("  %1 %2").arg(
                    QString::fromStdString(recorded[i].value("method", std::string())),
                    QString::fromStdString(recorded[i].value("path", std::string()))));
            }
            return false;
        }
        if (!controller->shown())
            return waitUntil(
                [&] { return m_cashier.opened(QStringLiteral("receiptSummaryDialog")); });
        ++m_retries;
        pause(300ms); // the cashier reads "Checkout was not accepted" and tries again
    }
    return false;
}

bool Soak::printAndClose()
{
    QObject *summary = m_cashier.object(QStringLiteral("receiptSummaryController"));
    // The print operation is reached as a plain QObject, so only its properties `working`,
    // `status` and `message` are used here.
    auto *printing = summary ? summary->property("printing").value<QObject *>() : nullptr;
    if (!printing)
        return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // main() turns automatic printing off, so this click is what prints the receipt. With
        // both, every sale would come out twice.
        if (!m_cashier.click(QStringLiteral("receiptSummaryPrint")))
            return false;
        if (!waitUntil([&] { return !printing->property("working").toBool(); }, 30s))
            return false;
        // Status: 2 done, 3 failed (Operation::Status).
        if (printing->property("status").toInt() == 2)
            break;
        // After a fifth failure the loop just ends and the dialog is closed as usual. The sale
        // goes on, and the missing receipt is found when the printer's jobs are compared at the
        // end.
        ++m_printRetries;
        log(QStringLiteral("print failed: %1").arg(printing->property("message").toString()));
    }
    if (!m_cashier.click(QStringLiteral("receiptSummaryClose")))
        return false;
    // The next sale starts with a scan, whose keys would go to this dialog if it were still up.
    return waitUntil([&] { return !m_cashier.visible(QStringLiteral("receiptSummaryDialog")); });
}

// The register screen is made again after a visit to another page: its payment dialog too.
void Soak::listenForSales()
{
    auto *controller = m_cashier.find<CheckoutController>(QStringLiteral("checkoutController"));
    // Called before every sale. Connecting the same controller twice would record each of its
    // sales twice.
    if (!controller || controller == m_listened)
        return;
    m_listened = controller;
    // The controller is also the context object, so the connection goes when it does. The handler
    // holds `this`, so the Soak must live as long as the register.
    QObject::connect(controller, &CheckoutController::saleCompleted, controller,
                     [this](const QVariant &order, const QVariant &) {
                         const Order sold = order.value<Order>();
                         m_completed.push_back({sold.id(), sold.createdAt().toString(QStringLiteral(
                                                               "yyyy-MM-dd HH:mm:ss"))});
                     });
}

bool Soak::sellOne(int index)
{
    // Has to come before the sale, since a return just before it may have rebuilt the screen with
    // a controller nobody listens to yet.
    listenForSales();
    QElapsedTimer phase;
    phase.start();
    if (!fillCart(index))
        return false;
    // restart() returns the time so far and starts again from zero, so the three phases follow
    // each other without gap or overlap.
    m_phaseMs[0] += phase.restart();
    // Indexes 7, 57, 107 and so on, which is one sale in fifty: 200 of 10000.
    const bool discount = index % 50 == 7;
    const bool card = m_random() % 2 == 0;
    m_discounted += discount;
    m_card += card;
    if (!checkout(card, discount))
        return false;
    m_phaseMs[1] += phase.restart();
    const bool printed = printAndClose();
    m_phaseMs[2] += phase.restart();
    return printed;
}

bool Soak::processReturn()
{
    // The newest sale, one unit back, from the transactions screen.
    if (!m_cashier.click(QStringLiteral("sidebarItem_/orders")) ||
        !m_cashier.click(QStringLiteral("detailsProcessReturn")) ||
        !waitUntil([&] { return m_cashier.opened(QStringLiteral("partialRefundDialog")); }) ||
        !m_cashier.click(QStringLiteral("refundPlus_0")) ||
        !m_cashier.click(QStringLiteral("refundSubmit")))
        return false;
    // The return needs a manager's PIN as a discount does, so the same dialog handling serves
    // both.
    if (!approveWithPin())
        return false;
    const bool done =
        waitUntil([&] { return !m_cashier.visible(QStringLiteral("partialRefundDialog")); }, 30s);
    if (!done) {
        // A lost reply: close the dialog; the history shows whether the return was recorded.
        m_cashier.click(QStringLiteral("refundCancel"));
        waitUntil([&] { return !m_cashier.visible(QStringLiteral("partialRefundDialog")); });
    }
    // Counted whether or not a reply came. The number is only reported, next to the credit notes
    // printed, and is not compared with them.
    ++m_returns;
    // Back to the register for the next sale. The next listenForSales() connects to the payment
    // dialog made for this visit.
    return m_cashier.click(QStringLiteral("sidebarItem_/register")) &&
           waitUntil([&] { return m_cashier.find(QStringLiteral("posScreen")) != nullptr; });
}

// The shift drawer lives on the settings page; the shift is opened and closed the way its card
// does, through the shift notifier. A lost reply is settled by asking for the open shift again.
bool Soak::shiftChange(bool open)
{
    ShiftNotifier &shifts = m_app.scope().get<ShiftNotifier>();
    const auto await = [](QCoro::Task<> task) {
        bool finished = false;
        // The task and the flag are passed as parameters, not captured: parameters are kept with
        // the coroutine, while captures would be gone with the temporary lambda after the call.
        auto waiting = [](QCoro::Task<> t, bool &out) -> QCoro::Task<> {
            co_await std::move(t);
            out = true;
        }(std::move(task), finished);
        return waitUntil([&] { return finished; }, 30s);
    };
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!await(shifts.checkActiveShift()))
            return false;
        // The only way to succeed. A request whose reply was lost but which took effect is noticed
        // here on the next round, so it is not sent twice. A shift that is already in the wanted
        // state needs no request at all.
        if (shifts.hasActiveShift() == open) {
            ++m_shiftChanges;
            return true;
        }
        std::optional<bool> result;
        auto task = open ? shifts.openShift(QStringLiteral("soak"), 150.0)
                         : shifts.closeShift(QStringLiteral("soak"), 150.0, 150.0);
        auto waiting = [](QCoro::Task<bool> t, std::optional<bool> &out) -> QCoro::Task<> {
            out = co_await std::move(t);
        }(std::move(task), result);
        if (!waitUntil([&] { return result.has_value(); }, 30s))
            return false;
        // A refused or lost request waits a little before the next round; one that was accepted is
        // confirmed at once.
        if (!*result)
            pause(300ms);
    }
    return false;
}

void Soak::sample(int sales)
{
    m_samples.push_back({sales, residentKiB()});
}

int Soak::run()
{
    QElapsedTimer total;
    total.start();
    if (!signIn())
        die(QStringLiteral("sign-in did not reach the register"));
    log(QStringLiteral("signed in after %1 ms").arg(total.elapsed()));
    // The discount button shows with the discount feature, switched on in the settings' feature
    // list; the switch is set here the way that list sets it.
    m_app.scope().get<ActiveFeaturesNotifier>().toggleFeature(FeatureFlag::discount, true);

    // Taken before the first sale and counted per id, so that these orders can be subtracted from
    // the list read at the end.
    for (const Json &sale : m_backoffice.admin("GET", "/__admin/orders"))
        ++m_seedIds[QString::fromStdString(sale["receipt_id"].get<std::string>())];

    // Faults on a share of the register's requests, from here on.
    const int delay = m_settings.timeoutMs + 500;
    Json kinds = Json::array();
    for (const QString &kind : m_settings.faultKinds)
        kinds.push_back(kind.toStdString());
    // Sent after signing in, so that part runs undisturbed. The path prefix limits the faults to
    // the register's calls, which keeps the soak's own admin requests clear of them. The seed is
    // the one used for the sales.
    m_backoffice.admin("POST", "/__admin/faults/random",
                       {{"path_prefix", "/api/"},
                        {"probability", m_settings.faultRate},
                        {"seed", m_settings.seed},
                        {"delay_ms", delay},
                        {"kinds", kinds}});

    // A tenth of the sales, but at least 1 and at most 1000: 5 sales give 1, 200 give 20, and
    // 10000 or more give 1000.
    const int warmUp = std::min(1000, std::max(1, m_settings.sales / 10));
    // The soak's own records, allocated before the first sale so the memory slope is the
    // register's.
    m_completed.reserve(std::size_t(m_settings.sales));
    // One sample per hundred sales: 10000 sales make 100, and room for 101 is set aside.
    m_samples.reserve(std::size_t(m_settings.sales / 100 + 1));
    QElapsedTimer selling;
    selling.start();
    qint64 warmEnded = 0;
    // Closes a shift that may still be open from the start data, then opens the run's own. Each
    // call does nothing but count when the state is already right.
    if (!shiftChange(false) || !shiftChange(true))
        die(QStringLiteral("the first shift did not open"));
    // The two calls above counted 2; only the opening belongs to the run.
    m_shiftChanges = 1;
    for (int i = 0; i < m_settings.sales; ++i) {
        if (!sellOne(i))
            die(QStringLiteral("sale %1 did not complete").arg(i + 1));
        const int done = i + 1;
        if (done % 100 == 0)
            sample(done);
        if (done == warmUp) {
            // The starting figures for the growth checks, taken once the first sales have set up
            // connections, caches and worker threads.
            m_fdsWarm = entriesIn("/proc/self/fd");
            m_threadsWarm = entriesIn("/proc/self/task");
            warmEnded = selling.elapsed();
        }
        // Sales 97, 194 and so on, 103 times in 10000. This first falls on a sampled sale at 9700,
        // so returns are spread over the moments between samples.
        if (done % 97 == 0 && !processReturn())
            die(QStringLiteral("the return after sale %1 did not complete").arg(done));
        // Left out after the last sale, since the shift is closed for good after the loop. 10000
        // sales change shifts nine times, which makes 1 + 18 + 1 = 20 openings and closings in the
        // report.
        if (done % 1000 == 0 && done < m_settings.sales &&
            (!shiftChange(false) || !shiftChange(true)))
            die(QStringLiteral("the shift change after sale %1 failed").arg(done));
        if (done % 500 == 0 || done == m_settings.sales)
            log(QStringLiteral("%1 sales, %2 s, RSS %3 MiB")
                    .arg(done)
                    .arg(selling.elapsed() / 1000.0, 0, 'f', 1)
                    .arg(residentKiB() / 1024.0, 0, 'f', 1));
    }
    if (!shiftChange(false))
        die(QStringLiteral("the last shift did not close"));
    const double sellingSeconds = selling.elapsed() / 1000.0;

    // Faults off, then the register's own sync once more.
    const Json faults = m_backoffice.admin("GET", "/__admin/faults")["injected"];
    // The counts are read before this call. From here on nothing is disturbed, so what is still
    // queued after the sync cannot be put down to an injected fault.
    m_backoffice.admin("DELETE", "/__admin/faults");
    OfflineSyncService &sync = m_app.scope().get<OfflineSyncService>();
    bool synced = false;
    auto syncing = [](OfflineSyncService &s, bool &out) -> QCoro::Task<> {
        co_await s.syncAll();
        out = true;
    }(sync, synced);
    // The result is not checked: a sync that does not finish shows in the queue count that
    // follows.
    waitUntil([&] { return synced; }, 60s);
    // Stays empty if the count does not arrive in time. That fails the check just as a queue with
    // entries does, and it is shown as -1.
    std::optional<int> pending;
    auto counting = [](OfflineQueue &q, std::optional<int> &out) -> QCoro::Task<> {
        out = co_await q.getPendingCount();
    }(m_app.scope().get<OfflineQueue>(), pending);
    waitUntil([&] { return pending.has_value(); }, 60s);

    // ---- checks
    QStringList failures;
    std::map<QString, int> completedIds, serverIds;
    for (const SaleRecord &s : m_completed)
        ++completedIds[s.receiptId];
    // The sales that were there before the run are not the register's.
    for (const Json &sale : m_backoffice.admin("GET", "/__admin/orders"))
        ++serverIds[QString::fromStdString(sale["receipt_id"].get<std::string>())];
    // An order from before the run drops to 0 here. If a sale of the run reused its id, the extra
    // one is still counted.
    for (const auto &[id, n] : m_seedIds)
        serverIds[id] -= n;
    int lost = 0, doubled = 0, unknown = 0;
    for (const auto &[id, n] : completedIds) {
        // count() comes first because operator[] would add the missing id to the map. One
        // completed sale found twice adds 1 to `doubled`; one not found adds 1 to `lost`.
        const int onServer = serverIds.count(id) ? serverIds[id] : 0;
        if (onServer < n)
            lost += n - onServer;
        if (onServer > n)
            doubled += onServer - n;
    }
    for (const auto &[id, n] : serverIds) {
        // `n > 0` passes over the orders from before the run, which are still in the map with 0.
        if (!completedIds.count(id) && n > 0)
            unknown += n;
    }
    // A sale that gets stuck has already ended the program, so a difference here comes from the
    // completion signal being sent too often or not at all.
    if (static_cast<int>(m_completed.size()) != m_settings.sales)
        failures << QStringLiteral("%1 sales completed of %2")
                        .arg(m_completed.size())
                        .arg(m_settings.sales);
    if (lost)
        failures << QStringLiteral("%1 sales missing on the back office").arg(lost);
    if (doubled + unknown)
        failures << QStringLiteral("%1 sales recorded more than once on the back office")
                        .arg(doubled + unknown);
    if (!pending || *pending != 0)
        failures << QStringLiteral("offline queue not empty after the final sync (%1)")
                        .arg(pending ? *pending : -1);

    // Keyed by receipt id and printed time together, so a receipt with the right id but another
    // time does not count as that sale's.
    std::map<std::pair<QString, QString>, int> printed, expected;
    int creditNotes = 0;
    static const QRegularExpression receiptLine(QStringLiteral("Receipt ID: (\\S+)"));
    static const QRegularExpression dateLine(QStringLiteral("Date: (\\S+ \\S+)"));
    const Json printerState = m_backoffice.admin("GET", "/__admin/printer");
    if (qEnvironmentVariableIsSet("SOAK_VERBOSE")) {
        const ReceiptSettings r = m_app.scope().get<ReceiptSettingsNotifier>().state();
        log(QStringLiteral("printer %1:%2 mode %3, %4 jobs; register prints to %5:%6 (%7)")
                .arg(QString::fromStdString(printerState["host"].get<std::string>()))
                .arg(printerState["port"].get<int>())
                .arg(QString::fromStdString(printerState["mode"].get<std::string>()))
                .arg(printerState["jobs"].size())
                .arg(r.thermalPrinterIp())
                .arg(r.thermalPrinterPort())
                .arg(printerModeName(r.printerMode())));
    }
    for (const Json &job : printerState["jobs"]) {
        const QString text = QString::fromStdString(job["text"].get<std::string>());
        // Returns print too, but they are no sales: left in, they would look like extra receipts.
        if (text.contains(QStringLiteral("CREDIT NOTE"))) {
            ++creditNotes;
            continue;
        }
        const auto id = receiptLine.match(text);
        const auto date = dateLine.match(text);
        // A job without one of the two lines gives an empty string in the key. It matches no sale
        // and is counted below as printed without one.
        ++printed[{id.captured(1), date.captured(1)}];
        if (printed.size() == 1 && qEnvironmentVariableIsSet("SOAK_VERBOSE"))
            log(QStringLiteral("first job: %1 / expected %2 %3")
                    .arg(text, m_completed.front().receiptId, m_completed.front().printedDate));
    }
    for (const SaleRecord &s : m_completed)
        ++expected[{s.receiptId, s.printedDate}];
    int notPrinted = 0, printedTwice = 0, printedUnknown = 0;
    for (const auto &[key, n] : expected) {
        const int got = printed.count(key) ? printed[key] : 0;
        // Taken per key and not as a total, so a receipt printed twice cannot hide another that is
        // missing. With 1 expected and 3 printed, this adds 0 here and 2 below.
        notPrinted += std::max(0, n - got);
        printedTwice += std::max(0, got - n);
    }
    for (const auto &[key, n] : printed) {
        if (!expected.count(key))
            printedUnknown += n;
    }
    if (notPrinted)
        failures << QStringLiteral("%1 receipts not printed").arg(notPrinted);
    if (printedTwice + printedUnknown)
        failures << QStringLiteral("%1 receipts printed more than once or not of a sale")
                        .arg(printedTwice + printedUnknown);

    std::vector<std::pair<double, double>> afterWarmUp;
    for (const Sample &s : m_samples) {
        // Memory still climbs while caches fill, so earlier samples would tilt the line. x is in
        // thousands of sales, which makes the slope KiB per 1000 sales. A run of 10000 leaves the
        // 90 samples from 1100 on.
        if (s.sales > warmUp)
            afterWarmUp.emplace_back(s.sales / 1000.0, static_cast<double>(s.rssKiB));
    }
    const double kibPer1000 = slope(afterWarmUp);
    const long warmRss = m_samples.empty() ? 0 : m_samples.front().rssKiB;
    const long endRss = m_samples.empty() ? 0 : m_samples.back().rssKiB;
    // Flat: under 1 % of the resident size per 1 000 sales — a leak of 100 bytes per sale
    // (1 MiB per 10 000) stays below it, one that keeps each sale's order or receipt does not.
    const double bound = std::max(512.0, warmRss / 100.0);
    // With fewer points, chance decides the slope; it is then reported but not judged. A run needs
    // at least 500 sales to reach five.
    const bool enoughSamples = afterWarmUp.size() >= 5;
    // With 204800 KiB (200 MiB) in the first sample the bound is 2048 KiB per 1000 sales; the
    // floor of 512 takes over below 51200 KiB. Only growth fails, a falling line passes.
    if (enoughSamples && kibPer1000 > bound)
        failures << QStringLiteral("RSS grows %1 KiB per 1000 sales (bound %2)")
                        .arg(kibPer1000, 0, 'f', 0)
                        .arg(bound, 0, 'f', 0);
    const int fdsEnd = entriesIn("/proc/self/fd");
    const int threadsEnd = entriesIn("/proc/self/task");
    // A few connections may be open or closing at either moment.
    if (fdsEnd > m_fdsWarm + 8)
        failures << QStringLiteral("open files grew from %1 to %2").arg(m_fdsWarm).arg(fdsEnd);
    if (threadsEnd > m_threadsWarm + 2)
        failures << QStringLiteral("threads grew from %1 to %2").arg(m_threadsWarm).arg(threadsEnd);

    QStringList report;
    report << QStringLiteral("sales: %1 (seed %2, fault rate %3 of %4; client time-out %5 ms)")
                  .arg(m_settings.sales)
                  .arg(m_settings.seed)
                  .arg(m_settings.faultRate)
                  .arg(m_settings.faultKinds.join(QLatin1Char(',')))
                  .arg(m_settings.timeoutMs);
    // The selling time also holds the returns and shift changes, so the rate is lower than the
    // time per sale below suggests.
    report << QStringLiteral("time: %1 s selling, %2 sales/s (warm-up %3 sales in %4 s)")
                  .arg(sellingSeconds, 0, 'f', 1)
                  .arg(m_settings.sales / sellingSeconds, 0, 'f', 2)
                  .arg(warmUp)
                  .arg(warmEnded / 1000.0, 0, 'f', 1);
    report << QStringLiteral("mix: %1 card, %2 cash, %3 with a discount approved by PIN, %4 held "
                             "tabs, %5 returns, %6 shift opens/closes")
                  .arg(m_card)
                  .arg(m_settings.sales - m_card)
                  .arg(m_discounted)
                  .arg(m_heldTabs)
                  .arg(m_returns)
                  .arg(m_shiftChanges);
    // Whole milliseconds, rounded down, over all sales. parse() refuses fewer than one sale, so
    // the divisor is never 0.
    report << QStringLiteral("time per sale: %1 ms scanning, %2 ms paying, %3 ms printing")
                  .arg(m_phaseMs[0] / m_settings.sales)
                  .arg(m_phaseMs[1] / m_settings.sales)
                  .arg(m_phaseMs[2] / m_settings.sales);
    // A kind that was not asked for may be absent from the reply and is then shown as 0.
    report << QStringLiteral("faults injected: %1 time-outs, %2 dropped replies, %3 dropped "
                             "connections in %4 requests")
                  .arg(faults.value("timeout", 0))
                  .arg(faults.value("drop_reply", 0))
                  .arg(faults.value("drop_connection", 0))
                  .arg(faults.value("requests", 0));
    report << QStringLiteral("cashier retries: %1 confirms, %2 PIN entries, %3 prints")
                  .arg(m_retries)
                  .arg(m_approvalRetries)
                  .arg(m_printRetries);
    report << QStringLiteral("back office: %1 of %2 sales once, %3 missing, %4 extra")
                  .arg(static_cast<int>(m_completed.size()) - lost)
                  .arg(m_completed.size())
                  .arg(lost)
                  .arg(doubled + unknown);
    report << QStringLiteral("offline queue after the final sync: %1").arg(pending.value_or(-1));
    report << QStringLiteral("receipts: %1 sales printed once, %2 missing, %3 extra; %4 credit "
                             "notes")
                  .arg(static_cast<int>(m_completed.size()) - notPrinted)
                  .arg(notPrinted)
                  .arg(printedTwice + printedUnknown)
                  .arg(creditNotes);
    report << QStringLiteral("RSS: %1 MiB at %2 sales, %3 MiB at the end; slope after warm-up "
                             "%4 KiB per 1000 sales (flat: below %5)")
                  .arg(warmRss / 1024.0, 0, 'f', 1)
                  .arg(m_samples.empty() ? 0 : m_samples.front().sales)
                  .arg(endRss / 1024.0, 0, 'f', 1)
                  .arg(kibPer1000, 0, 'f', 0)
                  .arg(bound, 0, 'f', 0);
    report << QStringLiteral("open files: %1 after warm-up, %2 at the end; threads: %3, %4")
                  .arg(m_fdsWarm)
                  .arg(fdsEnd)
                  .arg(m_threadsWarm)
                  .arg(threadsEnd);
    // All checks run before this line, so one failed run names every problem at once and not just
    // the first.
    report << (failures.isEmpty() ? QStringLiteral("result: PASS")
                                  : QStringLiteral("result: FAIL — ") + failures.join("; "));
    const QString text = report.join(QLatin1Char('\n')) + QLatin1Char('\n');
    std::fputs(qPrintable(text), stdout);
    std::fflush(stdout);
    if (!m_settings.report.isEmpty()) {
        QFile out(m_settings.report);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(text.toUtf8());
    }
    return failures.isEmpty() ? 0 : 1;
}

Settings parse(const QStringList &args)
{
    Settings s;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // An option that stands last without its value matches no branch below and ends in the
        // "unknown or incomplete" message.
        const bool has = i + 1 < args.size();
        bool ok = true;
        // `++i` takes the value too, so the loop does not read it as an option. `ok` turns false
        // only for numbers that cannot be read; text values leave it true.
        if (a == QLatin1String("--sales") && has)
            s.sales = args[++i].toInt(&ok);
        else if (a == QLatin1String("--seed") && has)
            s.seed = args[++i].toULongLong(&ok);
        else if (a == QLatin1String("--fault-rate") && has)
            s.faultRate = args[++i].toDouble(&ok);
        else if (a == QLatin1String("--fault-kinds") && has)
            s.faultKinds = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (a == QLatin1String("--backoffice") && has)
            s.backoffice = args[++i];
        else if (a == QLatin1String("--report") && has)
            s.report = args[++i];
        else
            die(QStringLiteral("unknown or incomplete option ") + a);
        if (!ok)
            die(QStringLiteral("bad value for ") + a);
    }
    // Also catches a list such as "," for the fault kinds, which is empty once its blank parts are
    // skipped.
    if (s.sales < 1 || s.faultRate < 0 || s.faultRate > 1 || s.faultKinds.isEmpty() ||
        s.backoffice.isEmpty())
        die(QStringLiteral(
            "usage: vidivo-soak --backoffice <dev-backoffice> [--sales N] "
            "[--seed S] [--fault-rate P] [--fault-kinds timeout,drop_reply,drop_connection] "
            "[--report FILE]"));
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Taken from the application object, which has already removed the options Qt handles itself,
    // such as -platform; parse() would refuse those.
    const Settings settings = parse(app.arguments());
    configureApplication(app, AppRole::Register);
    // Diagnostics of the register stay quiet unless asked for; the soak prints its own lines.
    if (qEnvironmentVariableIsEmpty("SOAK_VERBOSE"))
        qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}"));

    // Declared outside the block below, so the folder is removed only after the back office, which
    // keeps its certificates and log there, has stopped.
    QTemporaryDir dir;
    if (!dir.isValid())
        die(QStringLiteral("no temporary folder"));
    int code = 0;
    {
        Backoffice backoffice(settings.backoffice, dir.path());
        // The printer was given port 0 as well, so its real host and port have to be asked for
        // before the receipt settings can name them.
        const Json printer = backoffice.admin("GET", "/__admin/printer");
        // Comes after the back office because it needs its address and authority file. Being
        // declared later, it would also be destroyed first if the block were left early.
        std::unique_ptr<RunningApp> running = startRole(
            AppRole::Register, HttpClientConfig{backoffice.baseUrl(), backoffice.caFile()},
            CustomerDisplayServerConfig{.port = 0});
        // A fixed size gives every run the same layout, with the items to be clicked in the same
        // places.
        running->window()->resize(1280, 800);
        // Receipts go to the printer stand-in: what the settings page's printer card stores.
        running->scope().get<ReceiptSettingsNotifier>().update(ReceiptSettings({
            .printerMode = PrinterMode::thermalNetwork,
            .autoPrintOnCheckout = false,
            .footerTagline = ReceiptSettings::defaultTagline(),
            .thermalPrinterIp = QString::fromStdString(printer["host"].get<std::string>()),
            .thermalPrinterPort = printer["port"].get<int>(),
        }));

        Soak soak(settings, *running, backoffice);
        code = soak.run();
        // The register goes down while the back office still answers and while the Soak, which the
        // sale handler points to, still exists. Leaving it to the end of the block would destroy
        // the Soak first.
        running.reset();
        drainEventLoop();
    }
    return code;
}
