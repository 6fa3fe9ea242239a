#pragma once

#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"

#include <QByteArray>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cmath>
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

    // Resizes the window and waits until its content has the size and layouts have run, so
    // items are clicked where they are drawn.
    void resize(int width, int height)
    {
        window()->resize(width, height);
        QQuickItem *content = window()->contentItem();
        const bool sized = QTest::qWaitFor(
            [&] { return content->width() == width && content->height() == height; }, 2000);
        EXPECT_TRUE(sized) << "window not resized to " << width << "x" << height;
        QTest::qWait(50);
    }

    // Whether the item or popup named `name` exists and is visible (a popup is not an item, so
    // it is read through its `visible` property).
    bool shown(const char *name) const
    {
        QObject *object = find<QObject>(name);
        return object && object->property("visible").toBool();
    }

    // Finds an object by objectName in the object tree and in the visual tree (delegates and
    // popups are reachable only through the latter).
    template <typename T = QQuickItem> T *find(const char *name) const
    {
        if (!root)
            return nullptr;
        QObject *start = window() ? static_cast<QObject *>(window()->contentItem()) : root.get();
        return qobject_cast<T *>(search(start, QString::fromLatin1(name)));
    }

    // Saves the window as <VIDIVO_SCREENSHOT_DIR>/<name>.png when that directory is given, after
    // popups and the message bar have finished their transitions.
    void shoot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("VIDIVO_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QTest::qWait(350);
        const QImage image = window()->grabWindow();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // Clicks the centre of `item` with the left button.
    void click(QQuickItem *item)
    {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Whether the Text or Label `item` lays `expected` out character for character: the same
    // text, as wide as its widest line in the item's font. Read as HTML it would be drawn as
    // its rendered form (tags gone, an image instead of `<img ...>`), much narrower.
    static ::testing::AssertionResult drawsLiterally(QQuickItem *item, const QString &expected)
    {
        if (!item)
            return ::testing::AssertionFailure() << "no item";
        const QString text = item->property("text").toString();
        if (text != expected)
            return ::testing::AssertionFailure() << "text is " << text.toStdString();
        const QFontMetricsF metrics(item->property("font").value<QFont>());
        // Qt gives a text of several lines the width of its widest line, or of all lines in a
        // row when it wraps; either is the literal text.
        qreal widest = 0;
        qreal inARow = 0;
        for (const QString &line : expected.split(QLatin1Char('\n'))) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
            inARow += metrics.horizontalAdvance(line);
        }
        // The text's own width: its padding is not part of it.
        const qreal drawn = item->implicitWidth() - item->property("leftPadding").toReal() -
                            item->property("rightPadding").toReal();
        const auto near = [drawn](qreal width) {
            return std::abs(drawn - width) <= width * 0.1 + 2;
        };
        if (!near(widest) && !near(inARow))
            return ::testing::AssertionFailure()
                   << "drawn " << drawn << " px wide, the literal text is " << widest << " px";
        return ::testing::AssertionSuccess();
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

// A local address that counts the connections made to it: an `<img src>` in outside text that is
// read as HTML shows up here as a fetch.
class FetchProbe
{
public:
    FetchProbe()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                socket->deleteLater();
            }
        });
    }
    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/probe.png").arg(m_server.serverPort());
    }
    // Outside text as a hostile server or member might write it.
    QString html() const
    {
        return QStringLiteral("<img src=\"%1\"><b>Bold</b> &amp; done").arg(url());
    }
    int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    int m_connections = 0;
};
