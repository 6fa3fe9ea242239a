#pragma once

#include <QObject>
#include <QQmlParserStatus>

class AppScope;

// Base of a screen's C++ controller: it works on the AppScope of the QML engine that made it,
// found once the component is complete, or on one given by a test.
class ScopedController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
public:
    // Uses `scope` instead of the one of the QML engine (tests without QML); the first one wins.
    void attach(AppScope &scope);

    void classBegin() override {}
    void componentComplete() override;

protected:
    explicit ScopedController(QObject *parent = nullptr);

    // The scope, looked up from the QML engine when not yet known; null outside QML and tests.
    AppScope *scope();
    // The scope once known, without looking it up: for getters QML reads while evaluating a
    // binding, where attaching (and the change signals it sends) would loop that binding.
    AppScope *attachedScope() const { return m_scope; }
    // Called once, when the scope becomes known.
    virtual void onAttached(AppScope &scope) { Q_UNUSED(scope) }

private:
    AppScope *m_scope = nullptr;
};
