#include "app/vouchers/account_card_model.h"

namespace quellix::app {

void AccountCardModel::setCards(std::vector<Card> cards) {
  beginResetModel();
  cards_ = std::move(cards);
  endResetModel();
}

int AccountCardModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(cards_.size());
}

QVariant AccountCardModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(card(index.row()).ledger.name);
  return {};
}

}  // namespace quellix::app
