#include <QApplication>
#include <gtest/gtest.h>

// Every test runs inside a QApplication, so event loops, QML and widgets are available.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Vidivo Tests"));
    app.setApplicationName(QStringLiteral("vidivo-tests"));
    return RUN_ALL_TESTS();
}
