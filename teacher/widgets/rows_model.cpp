/*
 * A read-only table model over fixed headings and a vector of ListRow. SetRows replaces all rows
 * at once, and data maps each Qt role to one ListRow field. headingTips_ gets one empty entry for
 * each heading at construction, so the tips line up with the columns.
 */
#include "teacher/widgets/rows_model.h"

#include <QBrush>
#include <QFont>

namespace minaton {

RowsModel::RowsModel(QStringList headings, QObject* parent)
    : QAbstractTableModel(parent),
      headings_(std::move(headings)),
      headingTips_(static_cast<int>(headings_.size())) {}

void RowsModel::SetRows(std::vector<ListRow> rows) {
    // With the same non-zero count, one dataChanged over the whole grid keeps the view's selection
    // and scroll position. Any other count, including empty to empty, resets the model, which
    // clears the selection.
    if (rows.size() == rows_.size() && !rows_.empty()) {
        rows_ = std::move(rows);
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// column must be a valid heading index.
void RowsModel::SetHeadingTip(int column, const QString& tip) {
    headingTips_[column] = tip;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int RowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headings_.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    // An index past the rows answers nothing.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ListRow& row = rows_[std::size_t(index.row())];
    const bool first = index.column() == 0;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            // A row with fewer cells than columns shows empty text in the rest.
            return index.column() < row.cells.size() ? row.cells[index.column()] : QString();
        case Qt::DecorationRole:
            // The icon and its tip belong to column 0 only, while tint, grey and bold apply to
            // every cell of the row.
            return first && !row.icon.isNull() ? QVariant(row.icon) : QVariant();
        case Qt::ToolTipRole:
            return first && !row.iconTip.isEmpty() ? QVariant(row.iconTip) : QVariant();
        case Qt::BackgroundRole:
            return row.tint ? QVariant(QBrush(*row.tint)) : QVariant();
        case Qt::ForegroundRole:
            return row.grey ? QVariant(QBrush(Qt::gray)) : QVariant();
        case Qt::FontRole: {
            if (!row.bold) return {};
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        default:
            return {};
    }
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= headings_.size()) return {};
    if (role == Qt::DisplayRole) return headings_[section];
    if (role == Qt::ToolTipRole && !headingTips_[section].isEmpty()) return headingTips_[section];
    return {};
}

}  // namespace minaton
