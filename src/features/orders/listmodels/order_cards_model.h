#pragma once

#include <QIdentityProxyModel>

// The history list as cards: the rows of the order history model with the card's texts added as
// roles (titleText, totalText, summaryText, timeText), composed only for the rows a view asks
// for, so a long history costs nothing until it is scrolled.
class OrderCardsModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1000, TotalRole, SummaryRole, TimeRole };

    explicit OrderCardsModel(QObject *parent = nullptr);

    // `source` must publish Order records under the role "record".
    void setSourceModel(QAbstractItemModel *source) override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    int m_recordRole = -1;
};
