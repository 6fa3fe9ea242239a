/*
 * Gives QML one object to bind the customer-facing screen to. The getters read two cached structs,
 * m_view and m_metrics, and the row model, so reading a property computes nothing. refresh()
 * replaces the view and announces it with viewChanged, while setViewSize() replaces the metrics
 * and announces them with metricsChanged. Until show() has made a client, nothing triggers
 * refresh() and the view keeps its defaults.
 */
#pragma once

#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"
#include "features/customer_display/models/customer_display_view.h"

#include <QAbstractItemModel>
#include <QQmlEngine>
#include <QWindow>

class CustomerDisplayClient;

// The customer display screen's logic: the connection to the register, the page to show and
// its texts, and the type sizes for the window's size.
class CustomerDisplayController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Page page READ page NOTIFY viewChanged)
    // DisplayLine rows of the cart.
    Q_PROPERTY(QAbstractItemModel *lines READ lines CONSTANT)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY viewChanged)
    Q_PROPERTY(bool showsDiscount READ showsDiscount NOTIFY viewChanged)
    Q_PROPERTY(QString discountLabel READ discountLabel NOTIFY viewChanged)
    Q_PROPERTY(QString discountText READ discountText NOTIFY viewChanged)
    Q_PROPERTY(QString taxText READ taxText NOTIFY viewChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY viewChanged)
    // The size the screen is laid out for; the sizes below follow it.
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY metricsChanged)
    Q_PROPERTY(int captionSize READ captionSize NOTIFY metricsChanged)
    Q_PROPERTY(int bodySize READ bodySize NOTIFY metricsChanged)
    Q_PROPERTY(int headingSize READ headingSize NOTIFY metricsChanged)
    Q_PROPERTY(int totalSize READ totalSize NOTIFY metricsChanged)
    Q_PROPERTY(int titleSize READ titleSize NOTIFY metricsChanged)
    Q_PROPERTY(int subtitleSize READ subtitleSize NOTIFY metricsChanged)
    Q_PROPERTY(int iconSize READ iconSize NOTIFY metricsChanged)
    Q_PROPERTY(int padding READ padding NOTIFY metricsChanged)
    Q_PROPERTY(int cartWidth READ cartWidth NOTIFY metricsChanged)
    Q_PROPERTY(int summaryWidth READ summaryWidth NOTIFY metricsChanged)
public:
    // page() casts the view's page to this enum by number, so the values must stay in the same
    // order as those of the page type in DisplayView. Reordering one alone would show the wrong
    // page.
    enum class Page { Connecting, ThankYou, Cart, Welcome };
    Q_ENUM(Page)

    explicit CustomerDisplayController(QObject *parent = nullptr);
    ~CustomerDisplayController() override;

    // The screen is shown in `window`: place the window (not awaited), then connect.
    Q_INVOKABLE void show(QWindow *window);

    Page page() const { return Page(int(m_view.page)); }
    QAbstractItemModel *lines() { return m_lines; }
    const QList<DisplayLine> &lineList() const { return m_lines->records(); }
    const QString &subtotalText() const { return m_view.subtotalText; }
    bool showsDiscount() const { return m_view.showsDiscount; }
    const QString &discountLabel() const { return m_view.discountLabel; }
    const QString &discountText() const { return m_view.discountText; }
    const QString &taxText() const { return m_view.taxText; }
    const QString &totalText() const { return m_view.totalText; }

    QSizeF viewSize() const { return m_viewSize; }
    // Setting the size already held emits nothing; a different one replaces all the metrics before
    // the single signal.
    void setViewSize(QSizeF size);
    int captionSize() const { return m_metrics.caption; }
    int bodySize() const { return m_metrics.body; }
    int headingSize() const { return m_metrics.heading; }
    int totalSize() const { return m_metrics.total; }
    int titleSize() const { return m_metrics.title; }
    int subtitleSize() const { return m_metrics.subtitle; }
    int iconSize() const { return m_metrics.icon; }
    int padding() const { return m_metrics.padding; }
    int cartWidth() const { return m_metrics.cartWidth; }
    int summaryWidth() const { return m_metrics.summaryWidth; }

    // The connection (null before show()); for tests.
    CustomerDisplayClient *client() const { return m_client; }

Q_SIGNALS:
    // One signal covers the page and all the texts: it fires when any part of the view differs,
    // even if a given property kept its value.
    void viewChanged();
    void metricsChanged();

private:
    // Runs on the client's changed(). A view equal to the current one is dropped, so the row model
    // is not refilled for nothing.
    void refresh();

    // Made once in the constructor and never replaced, which is what lets the lines property be
    // CONSTANT: a new cart changes the records, not the pointer.
    RecordListModel<DisplayLine, int> *m_lines;
    CustomerDisplayClient *m_client = nullptr; // a child; made by show()
    customerdisplay::DisplayView m_view;
    QSizeF m_viewSize;
    // Computed from a default size, as m_viewSize also starts, so the getters have values before
    // QML sets the first size.
    customerdisplay::DisplayMetrics m_metrics = customerdisplay::displayMetrics({});
};
