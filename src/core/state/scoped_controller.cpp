/*
 * Binds a controller to one AppScope: the pointer is stored before onAttached runs, so an override
 * that calls scope() gets it back without attaching again.
 */
#include "core/state/scoped_controller.h"

#include "core/state/app_scope.h"

ScopedController::ScopedController(QObject *parent) : QObject(parent) {}

void ScopedController::attach(AppScope &scope)
{
    if (m_scope)
        return;
    m_scope = &scope;
    onAttached(scope);
}

void ScopedController::componentComplete()
{
    if (AppScope *found = AppScope::fromQmlObject(this))
        attach(*found);
}

AppScope *ScopedController::scope()
{
    if (!m_scope)
        componentComplete();
    return m_scope;
}
