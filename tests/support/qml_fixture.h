#pragma once

#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

// A fresh scope with fake platform services and a QML engine that can import Vidivo; loads a
// QML text whose root is a Window and finds items in it by objectName. Header-only: only tests
// that link the QML module include it.
class QmlFixture : public ::testing::Test
{
protected:
    QmlFixture() : fakes(installFakePlatform(scope))
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        scope.attachTo(&engine);
    }

    ~QmlFixture() override { root.reset(); }

    // Loads `qml` (a Window root); fails the test when it does not load.
    QQuickWindow *load(const QByteArray &qml)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Fixture.qml")));
        root.reset(component.create());
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        if (window) {
            window->show();
            if (!QTest::qWaitForWindowExposed(window))
                ADD_FAILURE() << "window not exposed";
        }
        return window;
    }

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(root.get()); }

    // Finds an object by objectName in the object tree and in the visual tree (delegates and
    // popups are reachable only through the latter).
    template <typename T = QQuickItem> T *find(const char *name) const
    {
        if (!root)
            return nullptr;
        QObject *start = window() ? static_cast<QObject *>(window()->contentItem()) : root.get();
        return qobject_cast<T *>(search(start, QString::fromLatin1(name)));
    }

    // Clicks the centre of `item` with the left button.
    void click(QQuickItem *item)
    {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    static QObject *search(QObject *object, const QString &name)
    {
        if (!object)
            return nullptr;
        if (object->objectName() == name)
            return object;
        for (QObject *child : object->children()) {
            if (QObject *found = search(child, name))
                return found;
        }
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems()) {
                if (child->parent() == object)
                    continue; // already searched as an object child
                if (QObject *found = search(child, name))
                    return found;
            }
        }
        return nullptr;
    }

    AppScope scope;
    FakePlatform fakes;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
};
