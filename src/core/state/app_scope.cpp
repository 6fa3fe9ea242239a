/*
 * Keeps the type-indexed registry behind get() and provide(): m_index answers lookups with raw
 * pointers, while m_owned holds the objects and their order. When get() builds an object,
 * beginCreate() and endCreate() bracket the construction and adopt() registers the result; misuse
 * ends the process through qFatal. An engine carries its scope as a dynamic property, which leads
 * QML objects back to it.
 */
#include "core/state/app_scope.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QVariant>

namespace
{
constexpr const char *kEngineProperty = "_vidivo_app_scope";
}

AppScope::AppScope(QObject *parent) : QObject(parent) {}

AppScope::~AppScope()
{
    m_destroying = true;
    while (!m_owned.empty())
        m_owned.pop_back(); // reverse creation order
    m_index.clear();
}

void *AppScope::lookup(std::type_index key) const
{
    const auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : it->second;
}

void AppScope::adopt(std::type_index key, Owned owned, void *raw)
{
    if (m_destroying)
        qFatal("AppScope: object created while the scope is being destroyed");
    if (m_index.contains(key))
        qFatal("AppScope: %s given twice or after first use", key.name());
    m_index.emplace(key, raw);
    // A dependency fetched in a constructor is adopted before the object that asked for it, and so
    // outlives it at teardown.
    m_owned.push_back(std::move(owned));
}

void AppScope::beginCreate(std::type_index key, const char *name)
{
    // If A's constructor gets B and B's gets A, the second insert of A returns false and stops the
    // endless recursion.
    if (!m_creating.insert(key).second)
        qFatal("AppScope: %s depends on itself", name);
}

void AppScope::endCreate(std::type_index key)
{
    m_creating.erase(key);
}

void AppScope::missing(const char *name)
{
    qFatal("AppScope: nothing was provided for %s", name);
}

void AppScope::attachTo(QJSEngine *engine)
{
    engine->setProperty(kEngineProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

AppScope *AppScope::fromEngine(const QJSEngine *engine)
{
    if (!engine)
        return nullptr;
    return qobject_cast<AppScope *>(engine->property(kEngineProperty).value<QObject *>());
}

AppScope *AppScope::fromQmlObject(const QObject *object)
{
    return fromEngine(qmlEngine(object));
}
