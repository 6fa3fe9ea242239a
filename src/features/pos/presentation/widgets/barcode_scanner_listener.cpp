#include "features/pos/presentation/widgets/barcode_scanner_listener.h"

#include "core/platform/clock.h"
#include "core/state/app_scope.h"
#include "core/state/run_soon.h"
#include "features/pos/providers/scanner_provider.h"

#include <QKeyEvent>
#include <QQuickWindow>

BarcodeScannerListener::BarcodeScannerListener(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemIsFocusScope);
}

BarcodeScannerListener::~BarcodeScannerListener()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
}

void BarcodeScannerListener::attach(AppScope &scope)
{
    // An explicit attach() made before completion therefore beats the scope that
    // componentComplete() finds.
    if (m_scope)
        return;
    m_scope = &scope;
    m_clock = &scope.get<Clock>();
    m_threshold = &scope.get<ScannerThresholdNotifier>();
    updateWatch();
}

void BarcodeScannerListener::componentComplete()
{
    QQuickItem::componentComplete();
    if (AppScope *found = AppScope::fromQmlObject(this))
        attach(*found);
    updateWatch();
}

void BarcodeScannerListener::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        updateWatch();
}

// Watches the window's key events while shown in one; the buffer starts empty at each showing.
void BarcodeScannerListener::updateWatch()
{
    // Without a scope no window is watched, so eventFilter() can use m_clock and m_threshold
    // without a null check.
    QQuickWindow *wanted = m_scope && isVisible() ? window() : nullptr;
    // The early return also keeps the buffer, so a repeated call for the same window cannot drop a
    // half-typed code.
    if (wanted == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = wanted;
    m_buffer = {};
    if (!wanted)
        return;
    // Before the window delivers a key to the focused control, so nothing inside can hide it.
    wanted->installEventFilter(this);
    // Asked for once only: when the item is hidden and shown again, the focus stays where it is.
    if (!m_focusRequested) {
        m_focusRequested = true;
        forceActiveFocus(Qt::OtherFocusReason);
    }
}

bool BarcodeScannerListener::ownsFocus() const
{
    QQuickItem *focused = m_watched ? m_watched->activeFocusItem() : nullptr;
    // isAncestorOf() does not count the item itself, hence the separate comparison.
    return focused && (focused == this || isAncestorOf(focused));
}

bool BarcodeScannerListener::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_watched || event->type() != QEvent::KeyPress)
        return false;
    m_deliveringScanEnter = false;
    if (!ownsFocus())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const ScanKey scanKey{key->isAutoRepeat() ? ScanKey::Kind::Repeat : ScanKey::Kind::Down,
                          key->key() == Qt::Key_Return, key->text()};
    // The gap that matters is the one the scanner typed, not the one at which a busy event loop
    // got round to the keys: the window system's timestamp says when each went down. Synthetic
    // events carry none; they are timed when handled.
    const qint64 typedMs =
        key->timestamp() != 0 ? qint64(key->timestamp()) : m_clock->now().toMSecsSinceEpoch();
    ScanStep step =
        scanrules::keyEvent(std::move(m_buffer), scanKey, typedMs, m_threshold->state());
    m_buffer = std::move(step.buffer);
    if (step.code) {
        // True while this Enter goes on to the focused control, and until the events queued
        // meanwhile have run.
        m_deliveringScanEnter = true;
        QPointer<BarcodeScannerListener> self(this);
        runSoon(this, [self] {
            if (self)
                self->m_deliveringScanEnter = false;
        });
        Q_EMIT scanned(*step.code);
    }
    return false;
}
