/*
 * Gives QML a stored snapshot of the register screen's state, with the layout rules beside it as
 * constants and callable functions. The five snapshot properties share the signal changed() and
 * are filled by refresh(), first on attachment and then on notifier changes; their getters only
 * return what is stored. Answers that depend on a width are worked out per call, as the controller
 * keeps no width.
 */
#pragma once

#include "core/state/scoped_controller.h"

#include <QQmlEngine>
#include <QString>

// The register screen's logic: the shift gate, the main area (product grid or floor map) and the
// floating cart bar of the narrow layout.
class PosScreenController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool gateShown READ gateShown NOTIFY changed)
    Q_PROPERTY(bool showsFloorMap READ showsFloorMap NOTIFY changed)
    Q_PROPERTY(bool cartEmpty READ cartEmpty NOTIFY changed)
    Q_PROPERTY(QString itemsAddedText READ itemsAddedText NOTIFY changed)
    Q_PROPERTY(QString viewCartText READ viewCartText NOTIFY changed)
    Q_PROPERTY(double wideFrom READ wideFrom CONSTANT)
    Q_PROPERTY(double cartWidth READ cartWidth CONSTANT)
    Q_PROPERTY(double sheetInitial READ sheetInitial CONSTANT)
public:
    explicit PosScreenController(QObject *parent = nullptr);

    bool gateShown() const { return m_gateShown; }
    bool showsFloorMap() const { return m_showsFloorMap; }
    bool cartEmpty() const { return m_cartEmpty; }
    const QString &itemsAddedText() const { return m_itemsAddedText; }
    const QString &viewCartText() const { return m_viewCartText; }
    static double wideFrom();
    static double cartWidth();
    static double sheetInitial();

    Q_INVOKABLE bool isWide(double width) const;
    // A QML binding that passes the cartEmpty property here runs again on changed(); a read of
    // m_cartEmpty inside the function would give it no such dependency.
    Q_INVOKABLE bool floatingBarShown(double width, bool cartEmpty) const;
    Q_INVOKABLE double sheetFraction(double startFraction, double dragY, double height) const;

Q_SIGNALS:
    void changed();

private:
    void onAttached(AppScope &scope) override;
    void refresh();

    // These values hold until a scope is attached: no gate, the product grid and an empty cart.
    bool m_gateShown = false;
    bool m_showsFloorMap = false;
    bool m_cartEmpty = true;
    QString m_itemsAddedText;
    QString m_viewCartText;
};
