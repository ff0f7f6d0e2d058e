#pragma once

#include "tf_global_form5.h"

class QAction;
class QMenu;
class QToolButton;

// The base of every working screen: the close button, Esc through the context
// menu even when the button is disabled or hidden, and Enter moving to the next field.
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton *B_Sair = nullptr;
    QMenu *PopupMenu3 = nullptr;
    QAction *Sair1 = nullptr;

    // A toolbar button as the screens have them (26 high, bold, navy), added after the others.
    QToolButton *addToolButton(const QString &objectName, const QString &caption, const QString &hint = QString());

    // A grid whose Enter moves the selected column (the classic data grid).
    static void markClassicGrid(QWidget *grid);

public slots:
    virtual void B_SairClick();
    void Sair1Click();

protected:
    // Descendants extend these and call the base first. A screen runs its
    // FormCreate at the end of its constructor and its FormDestroy in its
    // destructor, where the virtual call reaches it.
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormDestroy();
    // Enter-key navigation; true when the key was swallowed.
    virtual bool FormKeyPress(QWidget *focused, QKeyEvent *event);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
