/*
 * Decides what Enter does by climbing from the focused control to the form: text editors and item
 * views keep the key, anything else gives it up for a focus move. In a marked grid the current
 * cell also moves on.
 */
#include "enterwalk.h"

#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

namespace BaseForms {

namespace {
const char kClassicGrid[] = "classicGrid";
}

void markClassicGrid(QWidget *grid)
{
    grid->setProperty(kClassicGrid, true);
}

bool enterMovesFocus(QWidget *form, QWidget *focused)
{
    for (QWidget *w = focused; w && w != form; w = w->parentWidget()) {
        if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
            return false; // a new line in a memo
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            if (view->property(kClassicGrid).toBool() && view->model() && view->model()->columnCount() > 0) {
                const QModelIndex current = view->currentIndex();
                const int columns = view->model()->columnCount();
                const int row = current.isValid() ? current.row() : 0;
                // With 4 columns, column 3 leads to (3 + 1) % 4 = 0 in the same row. Without a
                // current cell, the first one is taken.
                const int column = current.isValid() ? (current.column() + 1) % columns : 0;
                view->setCurrentIndex(view->model()->index(row, column));
            }
            return false;
        }
    }
    return true;
}

} // namespace BaseForms
