// The rows of one of the teacher's read-only lists: each cell its text, each row its look. The
// pages make the rows from what the desk holds; the list shows them.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QStringList>
#include <optional>
#include <vector>

namespace minaton {

struct ListRow {
    QStringList cells;
    QIcon icon;       // beside the first cell
    QString iconTip;  // said of the first cell
    std::optional<QColor> tint;
    bool bold = false;
    bool grey = false;  // kept, but no longer in use
};

class RowsModel : public QAbstractTableModel {
public:
    explicit RowsModel(QStringList headings, QObject* parent = nullptr);

    // The rows anew; rows as many as before change in place, so the chosen one stays chosen.
    void SetRows(std::vector<ListRow> rows);
    void SetHeadingTip(int column, const QString& tip);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const QStringList headings_;
    QStringList headingTips_;
    std::vector<ListRow> rows_;
};

}  // namespace minaton
