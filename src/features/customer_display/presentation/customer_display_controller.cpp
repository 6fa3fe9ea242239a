/*
 * Ties the display screen to the register's feed. show() places the window and creates the client,
 * whose changed signal drives refresh(); that rebuilds the whole view from the connection state
 * and the last message. setViewSize() works apart from this and recomputes only the type sizes.
 */
#include "features/customer_display/presentation/customer_display_controller.h"

#include "core/state/app_scope.h"
#include "features/customer_display/providers/customer_display_client.h"
#include "features/customer_display/providers/customer_display_window.h"

CustomerDisplayController::CustomerDisplayController(QObject *parent)
    : ScopedController(parent), m_lines(new RecordListModel<DisplayLine, int>(
                                    [](const DisplayLine &line) { return line.row(); }, this))
{
}

CustomerDisplayController::~CustomerDisplayController()
{
    delete m_client; // the connection closes with the screen
}

void CustomerDisplayController::show(QWindow *window)
{
    AppScope *appScope = scope();
    // Once a client exists, a repeated call neither moves the window nor connects again.
    if (!appScope || m_client)
        return;
    appScope->get<CustomerDisplayWindow>().configurePosition(window);
    m_client = new CustomerDisplayClient(*appScope, this);
    // Connected before connectToRegister(), which emits changed() before it returns; the first
    // refresh would otherwise be missed.
    connect(m_client, &CustomerDisplayClient::changed, this, &CustomerDisplayController::refresh);
    m_client->connectToRegister();
}

void CustomerDisplayController::refresh()
{
    customerdisplay::DisplayView next = customerdisplay::displayView(
        m_client && m_client->connected(), m_client ? m_client->lastMessage() : std::nullopt);
    if (next == m_view)
        return;
    m_view = std::move(next);
    // The rows go in before the signal, so its handlers find lines that match the new texts.
    m_lines->setRecords(m_view.lines);
    Q_EMIT viewChanged();
}

void CustomerDisplayController::setViewSize(QSizeF size)
{
    if (size == m_viewSize)
        return;
    m_viewSize = size;
    m_metrics = customerdisplay::displayMetrics(size);
    Q_EMIT metricsChanged();
}
