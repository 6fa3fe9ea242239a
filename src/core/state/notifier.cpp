/*
 * Funnels explicit invalidation and changes of watched notifiers into build().
 */
#include "core/state/notifier.h"

Notifier::Notifier(AppScope &scope) : m_scope(scope) {}

void Notifier::invalidate()
{
    build();
}

void Notifier::watch(Notifier &source)
{
    connect(&source, &Notifier::stateChanged, this, [this] { build(); });
}
