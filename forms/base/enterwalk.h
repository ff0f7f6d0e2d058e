#pragma once

class QWidget;

// Enter walking through the fields of a form, shared by the base screen and the
// small OK/Cancel dialogs.
namespace BaseForms {

// A grid whose Enter moves the selected column (the classic data grid).
void markClassicGrid(QWidget *grid);

// Enter on the focused control of form: in a memo it is left alone; in a grid a
// classic grid's selected column moves right (from the last back to the first);
// in both the control keeps the key (false). Anywhere else the form should move
// the focus to the next control and swallow the key (true).
bool enterMovesFocus(QWidget *form, QWidget *focused);

} // namespace BaseForms
