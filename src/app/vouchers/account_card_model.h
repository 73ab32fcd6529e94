#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

#include "core/model/ledger.h"

namespace quellix::app {

// The cash and bank accounts as the grid shows them, with their texts formatted.
class AccountCardModel : public QAbstractListModel {
  Q_OBJECT

 public:
  struct Card {
    Ledger ledger;
    bool isBank = false;
    QString badge;    // "CASH", "BANK" or the bank's name in capitals
    QString balance;  // in the organisation's money format
  };

  using QAbstractListModel::QAbstractListModel;

  void setCards(std::vector<Card> cards);
  const Card& card(int row) const { return cards_.at(static_cast<size_t>(row)); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<Card> cards_;
};

}  // namespace quellix::app
